/*
 * Names, creates and inspects journal files through the 16-bit file calls. OpenJournal holds the
 * handle for the functions that read, so their early returns still close the file. makeJournalName
 * leaves an empty file behind to hold the name it returns; journalFileFacts and readJournalHeader
 * change nothing and report failure as an empty optional.
 */
#include "src/spool/manager/journalfiles.h"

#include "platform/kernel/files.h"
#include "platform/kernel/messages.h"
#include "platform/machine/machine.h"
#include "platform/machine/storage.h"
#include "src/spool/manager/profile.h"
#include "src/spool/protocol.h"

#include <cstdio>

namespace jobdesk {

namespace {

// An open file of the PC, closed when the object goes.
class OpenJournal {
public:
    OpenJournal(const std::string& path, int access) : file_(win::_lopen(path.c_str(), access)) {}
    ~OpenJournal()
    {
        if (isOpen())
            win::_lclose(file_);
    }
    // A copy would close the same handle a second time.
    OpenJournal(const OpenJournal&) = delete;
    OpenJournal& operator=(const OpenJournal&) = delete;
    bool isOpen() const { return file_ != win::HFILE_ERROR; }
    win::HFILE handle() const { return file_; }

    bool read(void* bytes, std::size_t count)
    {
        // A short read counts as failure, so a truncated file never passes for a complete one.
        return win::_lread(file_, bytes, static_cast<win::UINT>(count)) == count;
    }

private:
    win::HFILE file_;
};

bool fileExists(const std::string& path)
{
    // OF_EXIST opens and closes the file again, so there is no handle to release.
    win::OFSTRUCT info;
    return win::OpenFile(path.c_str(), &info, win::OF_EXIST) != win::HFILE_ERROR;
}

void deleteFile(const std::string& path)
{
    win::OFSTRUCT info;
    win::OpenFile(path.c_str(), &info, win::OF_DELETE);
}

} // namespace

std::optional<JournalFileFacts> journalFileFacts(std::string_view path)
{
    win::machine::Machine* machine = win::machine::runningMachine();
    if (!machine)
        return std::nullopt;
    const auto stamp = machine->storage().time(machine->resolve(path));
    if (!stamp.ok())
        return std::nullopt;
    OpenJournal file(std::string(path), win::READ);
    if (!file.isOpen())
        return std::nullopt;
    // Origin 2 is the end of the file, so the position returned is its length.
    const win::LONG size = win::_llseek(file.handle(), 0, 2);
    if (size < 0)
        return std::nullopt;
    return JournalFileFacts{stamp.value->time, stamp.value->date, static_cast<std::uint32_t>(size)};
}

std::optional<std::string> makeJournalName(std::string_view directory, std::string_view driver, std::size_t room,
                                           const std::function<std::uint32_t()>& ticks)
{
    // Folder, a backslash, eight letters, a four-letter extension and the terminator.
    if (room < directory.size() + 14)
        return std::nullopt;
    // With "C:\SPOOL" (8 characters) the room must be at least 22: 21 for the path and one for the
    // terminator.
    std::string folder(directory);
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    const std::string prefix(driver.substr(driver.size() < 2 ? 0 : driver.size() - 2));
    for (;;) {
        char name[16];
        // The mask keeps the count to six digits: driver "INKDRV" and count 0x12345678 give
        // "RV345678".
        std::snprintf(name, sizeof name, "%s%06lx", prefix.c_str(), static_cast<unsigned long>(ticks() & 0xFFFFFF));
        const std::string stem = folder + name;
        const std::string spooling = stem + std::string(ownString(OwnString::SpoolingExtension));
        if (fileExists(spooling))
            continue;
        // _lcreat empties a file that exists, so the test above has to come first.
        const win::HFILE created = win::_lcreat(spooling.c_str(), 0);
        if (created == win::HFILE_ERROR)
            return std::nullopt;
        win::_lclose(created);
        if (!fileExists(stem + std::string(ownString(OwnString::JournalExtension))))
            return spooling;
        // The name is taken by a finished journal, so the placeholder goes before the next count
        // is tried.
        deleteFile(spooling);
    }
}

std::optional<std::string> makeJournalName(std::string_view directory, std::string_view driver, std::size_t room)
{
    return makeJournalName(directory, driver, room, [] { return win::GetTickCount(); });
}

std::optional<JournalSummary> readJournalHeader(std::string_view path)
{
    OpenJournal file(std::string(path), win::READ);
    if (!file.isOpen())
        return std::nullopt;
    std::uint8_t type = 0;
    spool::JournalJobHeader header;
    if (!file.read(&type, 1) || !file.read(&header, sizeof header))
        return std::nullopt;
    // The driver, device, port and output texts stand between the header and the document name;
    // origin 1 below seeks from the current position.
    const long skipped = long(header.driverLength) + header.deviceLength + header.portLength + header.outputLength;
    if (win::_llseek(file.handle(), static_cast<win::LONG>(skipped), 1) < 0)
        return std::nullopt;
    std::string document(header.documentLength, '\0');
    if (!file.read(document.data(), document.size()))
        return std::nullopt;
    // The whole name is read first and cut only afterwards.
    document.resize(std::min(document.size(), kMostDocumentCharacters));
    return JournalSummary{std::move(document), header.pageCount};
}

} // namespace jobdesk
