/*
 * Maps the spool manager's settings onto the Windows profile calls. Text reads go through
 * readWhole, and writes end in write, which treats a null key or value as a deletion. No value is
 * cached here, so each getter asks the profile services again. Functions that change a list, such
 * as addDevicePort and removeDevicePort, read the whole value, edit it in memory and write it
 * back. The job list and the kept jobs are separate records in a queue's section: saving one does
 * not touch the other.
 */
#include "src/spool/manager/profile.h"

#include "platform/kernel/profiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace jobdesk {

namespace {

constexpr int kFirstRoom = 256;
// The largest size the profile calls can be given, as their size argument is a win::INT.
constexpr int kLargestRoom = std::numeric_limits<win::INT>::max();
constexpr int kKeyListRoom = 16384;

std::string text(OwnString id)
{
    return std::string(ownString(id));
}

std::string profileFile()
{
    return text(OwnString::ProfileFile);
}

// A value of a profile file (null `file` for win.ini), read with as much room as it needs.
std::string readWhole(const std::string& section, const std::string& key, std::string_view defaultValue,
                      const char* file)
{
    const std::string fallback(defaultValue);
    // The profile calls do not say how long a value is, so the room doubles until the value fits.
    // A 300-character value fills the first 256 bytes, returns 255 and is read again with 512.
    for (int room = kFirstRoom;; room = std::min(room * 2, kLargestRoom)) {
        std::string buffer(static_cast<std::size_t>(room), '\0');
        const auto size = static_cast<win::INT>(room);
        const int length =
            file ? win::GetPrivateProfileString(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(), size,
                                                file)
                 : win::GetProfileString(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(), size);
        // A result of room - 1 may be a cut value, so it is read again even when it fitted
        // exactly. At the largest room the text is taken as it came, since no bigger buffer can be
        // offered.
        if (length < room - 1 || room == kLargestRoom) {
            buffer.resize(static_cast<std::size_t>(std::max(length, 0)));
            return buffer;
        }
    }
}

// A null `value` deletes the key, and a null `key` deletes the whole section. Callers that mean to
// store an empty value must pass "" and not null.
bool write(const std::string& section, const char* key, const char* value)
{
    return win::WritePrivateProfileString(section.c_str(), key, value, profileFile().c_str()) != 0;
}

bool writeText(const std::string& section, const std::string& key, std::string_view value)
{
    const std::string owned(value);
    // An empty text becomes null here and so deletes the key; writeKeptJob goes round this for the
    // document name.
    return write(section, key.c_str(), value.empty() ? nullptr : owned.c_str());
}

std::string decimal(int value)
{
    return std::to_string(value);
}

// Reads an unsigned decimal number at the start of `text` and moves past it; false when no digit is there.
bool takeNumber(std::string_view& text, unsigned& number)
{
    // from_chars takes neither leading blanks nor a sign for an unsigned number, and it fails on
    // overflow. In those cases `text` stays where it was, and the caller has to move on itself.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// Moves past the next blank; false when there is none.
bool skipPastBlank(std::string_view& text)
{
    const auto blank = text.find(' ');
    if (blank == std::string_view::npos)
        return false;
    text.remove_prefix(blank + 1);
    return true;
}

// The numbers of a blank-separated list such as "50 0 1", each taken after the blank that ends the one before it;
// none when fewer than `count` are there.
std::optional<std::vector<unsigned>> numbers(std::string_view text, std::size_t count)
{
    std::vector<unsigned> found;
    for (std::size_t index = 0; index < count; ++index) {
        // Exactly one blank is skipped, so a doubled blank makes the next number fail. Text
        // between a number and its blank is passed over, and anything after the last wanted number
        // is ignored.
        if (index > 0 && !skipPastBlank(text))
            return std::nullopt;
        unsigned number = 0;
        if (!takeNumber(text, number))
            return std::nullopt;
        found.push_back(number);
    }
    return found;
}

bool equalWithoutCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char left, char right) {
        return std::toupper(static_cast<unsigned char>(left)) == std::toupper(static_cast<unsigned char>(right));
    });
}

// The order here is the order of the ids: reading joins the keys in this sequence and saving fills
// them in it, so a change would reorder remembered queues.
constexpr OwnString kJobKeysInOrder[kJobKeys] = {OwnString::Jobs1Key, OwnString::Jobs2Key, OwnString::Jobs3Key,
                                                 OwnString::Jobs4Key};

} // namespace

std::string getManagerString(OwnString section, OwnString key, std::string_view defaultValue)
{
    return readWhole(text(section), text(key), defaultValue, profileFile().c_str());
}

int getManagerInt(OwnString section, OwnString key, int defaultValue)
{
    return getManagerIntByKey(section, ownString(key), defaultValue);
}

int getManagerIntByKey(OwnString section, std::string_view key, int defaultValue)
{
    // The profile's integers are 16 bits wide, signed as the callers' defaults of -1 expect.
    return static_cast<win::INT>(win::GetPrivateProfileInt(text(section).c_str(), std::string(key).c_str(),
                                                           static_cast<win::INT>(defaultValue), profileFile().c_str()));
}

bool putManagerString(OwnString section, OwnString key, std::string_view value)
{
    return writeText(text(section), text(key), value);
}

bool putManagerInt(OwnString section, OwnString key, int value)
{
    return putManagerIntByKey(section, ownString(key), value);
}

bool putManagerIntByKey(OwnString section, std::string_view key, int value)
{
    return writeText(text(section), std::string(key), decimal(value));
}

bool deleteManagerSection(OwnString section)
{
    return write(text(section), nullptr, nullptr);
}

std::string getWinIniString(OwnString section, OwnString key, std::string_view defaultValue)
{
    return readWhole(text(section), text(key), defaultValue, nullptr);
}

std::vector<SectionEntry> sectionEntries(OwnString section, bool fromWinIni)
{
    const std::string name = text(section);
    const std::string file = profileFile();
    // A null name selects win.ini, both for the key list and for the values read below. `file`
    // must outlive this pointer.
    const char* fileName = fromWinIni ? nullptr : file.c_str();
    std::vector<char> keys(kKeyListRoom, '\0');
    // A null key asks for the names of the section's keys, each ended by a zero, with one more
    // zero after the last.
    const int listed =
        fromWinIni ? win::GetProfileString(name.c_str(), nullptr, "", keys.data(), static_cast<win::INT>(kKeyListRoom))
                   : win::GetPrivateProfileString(name.c_str(), nullptr, "", keys.data(),
                                                  static_cast<win::INT>(kKeyListRoom), fileName);
    std::vector<SectionEntry> entries;
    for (std::size_t at = 0; at < static_cast<std::size_t>(std::max(listed, 0)) && keys[at];) {
        std::string key(keys.data() + at);
        // Steps over the name and its zero: in "LPT1:\0COM1:\0\0" the second key starts at 6, and
        // the zero at 12 ends the loop.
        at += key.size() + 1;
        std::string value = readWhole(name, key, {}, fileName);
        entries.push_back({std::move(key), std::move(value)});
    }
    return entries;
}

std::vector<std::string_view> splitList(std::string_view list, char separator)
{
    // The pieces are views into `list`, so the caller must keep that text alive and unchanged
    // while using them.
    std::vector<std::string_view> pieces;
    while (!list.empty()) {
        const auto end = list.find(separator);
        const auto piece = list.substr(0, end);
        if (!piece.empty())
            pieces.push_back(piece);
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return pieces;
}

// This text is the key to everything stored for a queue; changing its form would leave existing
// sections unread.
std::string queueSectionName(std::string_view device, std::string_view port)
{
    std::string name(device);
    name += ", ";
    name += port;
    return name;
}

std::string getQueueString(std::string_view device, std::string_view port, OwnString key, std::string_view defaultValue)
{
    return readWhole(queueSectionName(device, port), text(key), defaultValue, profileFile().c_str());
}

int getQueueInt(std::string_view device, std::string_view port, OwnString key, int defaultValue)
{
    return static_cast<win::INT>(win::GetPrivateProfileInt(queueSectionName(device, port).c_str(), text(key).c_str(),
                                                           static_cast<win::INT>(defaultValue), profileFile().c_str()));
}

bool putQueueString(std::string_view device, std::string_view port, OwnString key, std::string_view value)
{
    return writeText(queueSectionName(device, port), text(key), value);
}

bool putQueueInt(std::string_view device, std::string_view port, OwnString key, int value)
{
    return putQueueString(device, port, key, decimal(value));
}

bool deleteQueueSection(std::string_view device, std::string_view port)
{
    return write(queueSectionName(device, port), nullptr, nullptr);
}

std::vector<std::uint16_t> readQueueJobList(std::string_view device, std::string_view port)
{
    std::vector<std::uint16_t> ids;
    for (const OwnString key : kJobKeysInOrder) {
        const std::string list = getQueueString(device, port, key);
        std::string_view rest = list;
        while (!rest.empty()) {
            unsigned id = 0;
            // A piece that fails is skipped without ending the list: "12 0 abc 70000 9 " yields 12
            // and 9, as 70000 does not fit in 16 bits.
            if (takeNumber(rest, id) && id != 0 && id <= std::numeric_limits<std::uint16_t>::max())
                ids.push_back(static_cast<std::uint16_t>(id));
            // Moving past a blank shortens the text on each round, even when no number was taken,
            // so the loop ends.
            if (!skipPastBlank(rest))
                break;
        }
    }
    return ids;
}

bool saveQueueJobList(std::string_view device, std::string_view port, std::span<const std::uint16_t> ids)
{
    bool written = true;
    for (std::size_t keyIndex = 0; keyIndex < kJobKeys; ++keyIndex) {
        std::string list;
        const std::size_t first = keyIndex * kIdsPerJobKey;
        // With 70 ids the first key gets 64 and the second 6. For the other two `first` lies past
        // the end, so the loop does not run and the empty list deletes the key. Ids after the
        // 256th are not stored.
        for (std::size_t index = first; index < std::min(ids.size(), first + kIdsPerJobKey); ++index)
            list += std::to_string(ids[index]) + ' ';
        // The write stands before `&& written` so that a failed key does not keep the later ones
        // from being written.
        written = putQueueString(device, port, kJobKeysInOrder[keyIndex], list) && written;
    }
    return written;
}

std::string keptJobKey(std::uint16_t id, char letter)
{
    // Six characters and the terminator fit: id 26 with letter 'B' gives "J001aB".
    char key[8];
    std::snprintf(key, sizeof key, "J%04x%c", static_cast<unsigned>(id), letter);
    return key;
}

std::optional<KeptJob> readKeptJob(std::string_view device, std::string_view port, std::uint16_t id)
{
    const std::string section = queueSectionName(device, port);
    const std::string file = profileFile();
    const auto value = [&](char letter) { return readWhole(section, keptJobKey(id, letter), {}, file.c_str()); };
    KeptJob job;
    job.journalPath = value('B');
    // "50 0 1" reads as priority 50, not remote, to a file. Of the two numbers in D the first must
    // be present, but its value is not used.
    const auto settings = numbers(value('C'), 3);
    const auto flags = numbers(value('D'), 2);
    // The document is not tested, because an empty one is legal; a job lacking any of the other
    // three values is treated as not remembered.
    if (job.journalPath.empty() || !settings || !flags)
        return std::nullopt;
    job.document = value('A').substr(0, kMostDocumentCharacters);
    job.priority = static_cast<std::uint16_t>((*settings)[0]);
    job.remote = (*settings)[1] != 0;
    job.toFile = (*settings)[2] != 0;
    job.keep = (*flags)[1] != 0;
    return job;
}

bool writeKeptJob(std::string_view device, std::string_view port, std::uint16_t id, const KeptJob& job)
{
    // Without a path readKeptJob would reject the job, so its keys are removed instead of being
    // left half filled.
    if (job.journalPath.empty())
        return deleteKeptJob(device, port, id);
    const std::string section = queueSectionName(device, port);
    std::string document = job.document.substr(0, kMostDocumentCharacters);
    // A profile value ends at the line break, so what follows one would be read as a line of its
    // own.
    for (char& character : document)
        if (character == '\r' || character == '\n')
            character = ' ';
    const std::string settings =
        std::to_string(job.priority) + ' ' + (job.remote ? '1' : '0') + ' ' + (job.toFile ? '1' : '0');
    const std::string flags = std::string("0 ") + (job.keep ? '1' : '0');
    // An empty document is written as an empty value, not deleted, so that it reads back as a nameless job.
    return write(section, keptJobKey(id, 'A').c_str(), document.c_str()) &&
           writeText(section, keptJobKey(id, 'B'), job.journalPath) &&
           writeText(section, keptJobKey(id, 'C'), settings) && writeText(section, keptJobKey(id, 'D'), flags);
}

bool deleteKeptJob(std::string_view device, std::string_view port, std::uint16_t id)
{
    const std::string section = queueSectionName(device, port);
    bool deleted = true;
    // As in saveQueueJobList, each of the four keys is tried even after a failure, and the result
    // is true only when all succeed.
    for (const char letter : {'A', 'B', 'C', 'D'})
        deleted = write(section, keptJobKey(id, letter).c_str(), nullptr) && deleted;
    return deleted;
}

bool addDevicePort(std::string_view device, std::string_view driver, std::string_view port)
{
    const std::string key(device);
    std::string value = readWhole(text(OwnString::DevicesSection), key, {}, profileFile().c_str());
    // `driver` is used only for a device that has no entry yet; an existing entry keeps the driver
    // it names.
    if (value.empty())
        value = driver;
    // A port listed twice would build two queues for one device and port.
    const auto ports = splitList(value);
    const auto samePort = [port](std::string_view entry) { return equalWithoutCase(entry, port); };
    // The first piece is the driver's name and takes no part in the comparison. The pieces point
    // into `value`, so the test must be finished before the text is extended below.
    if (ports.size() > 1 && std::any_of(ports.begin() + 1, ports.end(), samePort))
        return true;
    value += ',';
    value += port;
    return writeText(text(OwnString::DevicesSection), key, value);
}

bool removeDevicePort(std::string_view device, std::string_view port)
{
    const std::string key(device);
    const std::string section = text(OwnString::DevicesSection);
    const std::string value = readWhole(section, key, {}, profileFile().c_str());
    // Without a comma the entry is missing or names only a driver, so there is no port to take
    // out, and that counts as success.
    const auto driverEnd = value.find(',');
    if (driverEnd == std::string::npos)
        return true;
    // The entries after the driver, each with its leading comma.
    std::string kept = value.substr(0, driverEnd);
    bool removed = false;
    std::size_t portsLeft = 0;
    for (const std::string_view entry : splitList(std::string_view(value).substr(driverEnd + 1))) {
        // Only the first match is dropped: taking "LPT1:" out of "INKDRV,LPT1:,LPT2:" leaves
        // "INKDRV,LPT2:".
        if (!removed && entry == port) {
            removed = true;
            continue;
        }
        kept += ',';
        kept += entry;
        ++portsLeft;
    }
    // When the port was not listed nothing is written, so the stored text stays exactly as it was.
    if (!removed)
        return true;
    return portsLeft == 0 ? write(section, key.c_str(), nullptr) : writeText(section, key, kept);
}

bool getPortSpoolerFlag(std::string_view port)
{
    return getManagerIntByKey(OwnString::PortsSection, port, 0) == 1;
}

bool putPortSpoolerFlag(std::string_view port, bool throughSpooler)
{
    return putManagerIntByKey(OwnString::PortsSection, port, throughSpooler ? 1 : 0);
}

std::optional<bool> getDriverFamilyAnswer(std::string_view driver)
{
    // The default of -1 marks a missing key. It cannot be mistaken for a stored answer, as
    // putDriverFamilyAnswer writes only 0 or 1.
    const int answer = getManagerIntByKey(OwnString::DriversSection, driver, -1);
    if (answer == -1)
        return std::nullopt;
    return answer != 0;
}

bool putDriverFamilyAnswer(std::string_view driver, bool ofThisFamily)
{
    return putManagerIntByKey(OwnString::DriversSection, driver, ofThisFamily ? 1 : 0);
}

} // namespace jobdesk
