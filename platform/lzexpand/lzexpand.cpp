/*
 * Gives callers one set of read, seek and close calls for compressed and plain files alike. LZInit
 * looks at the header: a plain file keeps its own handle, while a compressed one is expanded whole
 * into memory and gets a new handle in a shared map. The other calls look a handle up in that map
 * and pass it on to the file services when it is not there. Errors are negative values in the same
 * type as handles and counts, so results must be tested for their sign.
 */
#include "platform/lzexpand/lzexpand.h"

#include "platform/lzexpand/szdd.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace win {

namespace {

// Handles of expanded files are numbered from here, above any handle of the file services.
constexpr HFILE kFirstExpandedHandle = 1024;
constexpr std::size_t kReadPiece = 16384; // fits LZRead's 16-bit count

// Reads and seeks work on the bytes in memory; the compressed file's own handle is kept only so
// that LZClose can close it. The position never exceeds the size of the bytes, which LZRead's
// subtraction relies on.
struct ExpandedFile {
    HFILE file = HFILE_ERROR; // the compressed file, still open
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

std::map<HFILE, ExpandedFile>& expandedFiles()
{
    static std::map<HFILE, ExpandedFile> files;
    return files;
}

bool readWhole(HFILE file, std::vector<std::uint8_t>& bytes)
{
    if (_llseek(file, 0, 0) != 0)
        return false;
    bytes.clear();
    std::vector<std::uint8_t> piece(kReadPiece);
    for (;;) {
        const LONG got = _hread(file, piece.data(), LONG(piece.size()));
        if (got < 0)
            return false;
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
        // A short piece marks the end of the file. A file of exactly 32768 bytes therefore takes
        // three reads, the last of which returns 0.
        if (std::size_t(got) < piece.size())
            return true;
    }
}

INT errorOf(szdd::ExpandError error)
{
    // A bad header, a truncated stream and an overlong one are all reported as a read error.
    return error == szdd::ExpandError::UnknownMethod ? INT(LZERROR_UNKNOWNALG) : INT(LZERROR_READ);
}

} // namespace

std::string compressedNameOf(std::string_view fileName)
{
    std::string name(fileName);
    // The search for the point starts after the last separator, so a point in a directory name is
    // not taken for the extension.
    const auto nameStart = name.find_last_of("\\/:") == std::string::npos ? 0 : name.find_last_of("\\/:") + 1;
    const auto point = name.find('.', nameStart);
    if (point == std::string::npos)
        return name + "._";
    // "SETUP.EXE" becomes "SETUP.EX_", but "A.C" has room in its extension and becomes "A.C_";
    // "README" has already become "README._".
    if (name.size() - point - 1 < 3)
        return name + "_";
    name.back() = '_';
    return name;
}

// On failure the file stays open and still belongs to the caller.
HFILE LZInit(HFILE file)
{
    if (file < 0)
        return LZERROR_BADINHANDLE;
    std::uint8_t head[szdd::kHeaderSize];
    if (_llseek(file, 0, 0) != 0)
        return LZERROR_BADINHANDLE;
    const UINT got = _lread(file, head, sizeof head);
    if (got == UINT(HFILE_ERROR))
        return LZERROR_READ;
    // A file shorter than a header counts as plain too. The method letter is not checked here, so
    // a file with the right magic but another method fails in the expansion and is not passed off
    // as plain. The rewind undoes the read of the header, so that the caller's first read starts
    // at byte 0.
    if (!szdd::readHeader({head, got})) {
        _llseek(file, 0, 0);
        return file;
    }
    ExpandedFile expanded;
    std::vector<std::uint8_t> compressed;
    if (!readWhole(file, compressed))
        return LZERROR_READ;
    auto result = szdd::expand(compressed);
    if (result.error != szdd::ExpandError::None)
        return errorOf(result.error);
    expanded.file = file;
    expanded.bytes = std::move(result.bytes);
    auto& files = expandedFiles();
    // The lowest free number is taken, so numbers of closed files come into use again.
    HFILE handle = kFirstExpandedHandle;
    while (files.contains(handle))
        ++handle;
    files.emplace(handle, std::move(expanded));
    return handle;
}

HFILE LZOpenFile(const char* fileName, OFSTRUCT* info, UINT style)
{
    OFSTRUCT local{};
    OFSTRUCT& record = info ? *info : local;
    HFILE file = OpenFile(fileName, &record, style);
    const bool writing = style & (OF_WRITE | OF_READWRITE | OF_CREATE);
    // The compressed name is tried only for plain reading or an existence test; creating, writing,
    // deleting or parsing applies to the exact name given. After a second attempt the caller's
    // record holds what that attempt left in it.
    if (file == HFILE_ERROR && !writing && !(style & (OF_DELETE | OF_PARSE)))
        file = OpenFile(compressedNameOf(fileName).c_str(), &record, style);
    if (file == HFILE_ERROR)
        return LZERROR_BADINHANDLE;
    if (style & (OF_EXIST | OF_DELETE | OF_PARSE) || writing)
        return file;
    // The file was opened here, so it must also be closed here when no handle for it can be
    // returned.
    const HFILE handle = LZInit(file);
    if (handle < 0)
        _lclose(file);
    return handle;
}

INT LZRead(HFILE file, void* buffer, INT count)
{
    if (count < 0)
        return LZERROR_BADVALUE;
    auto& files = expandedFiles();
    const auto found = files.find(file);
    if (found == files.end()) {
        const UINT got = _lread(file, buffer, UINT(count));
        return got == UINT(HFILE_ERROR) ? INT(LZERROR_READ) : INT(got);
    }
    auto& expanded = found->second;
    // At the end this gives 0, which LZCopy takes as the end of the file.
    const std::size_t take = std::min(std::size_t(count), expanded.bytes.size() - expanded.position);
    if (take != 0) // an empty file's bytes have no address
        std::memcpy(buffer, expanded.bytes.data() + expanded.position, take);
    expanded.position += take;
    return INT(take);
}

LONG LZSeek(HFILE file, LONG offset, INT origin)
{
    auto& files = expandedFiles();
    const auto found = files.find(file);
    if (found == files.end())
        return _llseek(file, offset, origin);
    auto& expanded = found->second;
    // An origin outside 0 to 2 gets the size as its base too, but the check below rejects it
    // before the position changes.
    const LONG base = origin == 0 ? 0 : origin == 1 ? LONG(expanded.position) : LONG(expanded.bytes.size());
    const LONG target = base + offset;
    // A target equal to the size is allowed: the next read returns 0. A rejected seek leaves the
    // position where it was.
    if (origin < 0 || origin > 2 || target < 0 || std::size_t(target) > expanded.bytes.size())
        return LZERROR_BADVALUE;
    expanded.position = std::size_t(target);
    return target;
}

void LZClose(HFILE file)
{
    auto& files = expandedFiles();
    const auto found = files.find(file);
    if (found == files.end()) {
        _lclose(file);
        return;
    }
    _lclose(found->second.file);
    files.erase(found);
}

LONG LZCopy(HFILE source, HFILE destination)
{
    if (destination < 0)
        return LZERROR_BADOUTHANDLE;
    const HFILE input = expandedFiles().contains(source) ? source : LZInit(source);
    if (input < 0)
        return input;
    std::vector<std::uint8_t> piece(kReadPiece);
    LONG total = 0;
    for (;;) {
        const INT got = LZRead(input, piece.data(), INT(piece.size()));
        if (got < 0)
            return got;
        if (got == 0)
            break;
        // A write that takes fewer bytes than it was given, as on a full disk, ends the copy with
        // an error; what was written before stays in the destination.
        if (_hwrite(destination, piece.data(), got) != got)
            return LZERROR_WRITE;
        total += got;
    }
    return total;
}

LONG CopyLZFile(HFILE source, HFILE destination)
{
    return LZCopy(source, destination);
}

INT GetExpandedName(const char* source, char* buffer)
{
    OFSTRUCT record{};
    const HFILE file = OpenFile(source, &record, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR)
        return LZERROR_BADINHANDLE;
    std::uint8_t head[szdd::kHeaderSize];
    const UINT got = _lread(file, head, sizeof head);
    _lclose(file);
    std::string name(source);
    // The name is changed only if it ends in '_' and the header holds a character: "INKDRV.DR_"
    // with 'V' gives "INKDRV.DRV". In other cases, even when the read failed, the source name is
    // returned as it is.
    if (got != UINT(HFILE_ERROR))
        if (const auto header = szdd::readHeader({head, got});
            header && header->lastCharacter && !name.empty() && name.back() == '_')
            name.back() = header->lastCharacter;
    std::strcpy(buffer, name.c_str());
    return 1;
}

} // namespace win
