/*
 * Turns a ModuleBlock into the bytes appended to a module file, and finds, checks and parses such
 * a block again from the end of a file. Encoding gathers names, table entries and resource data
 * first, because the header's offsets depend on their sizes, and adds the checksummed trailer
 * last. Reading runs the other way: trailer magic, block size, checksum, then a parse that checks
 * offsets and sizes against the bytes at hand. The host-file reader loads just the tail and hands
 * it to the in-memory one, so both apply the same checks.
 */
#include "platform/kernel/moduleblock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>

namespace win::block {

namespace {

// The cast matters: toupper is undefined for negative values, which a plain char above 0x7F can
// have.
std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Builds the name pool; offset 0 is the empty name.
class NamePool {
public:
    // The leading zero byte makes offset 0 a readable, terminated empty string, so nameAt needs no
    // special case for it.
    NamePool() { bytes_.push_back(0); }
    // Returns where the name starts. In a fresh pool "ABC" gets offset 1 and fills bytes 1 to 4
    // with its terminator, so the next name gets 5. Equal names are stored again, not shared.
    DWORD add(std::string_view name)
    {
        if (name.empty())
            return 0;
        const auto offset = DWORD(bytes_.size());
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        bytes_.push_back(0);
        return offset;
    }
    const std::vector<BYTE>& bytes() const { return bytes_; }

private:
    std::vector<BYTE> bytes_;
};

// A number fits in 16 bits and so leaves the top bit clear; a name at offset 5 becomes 0x80000005.
// keyAt undoes this.
DWORD reference(NamePool& pool, const ResourceKey& key)
{
    return key.isNumber() ? DWORD(key.number()) : namedReference | pool.add(key.name());
}

// Copies the object as it lies in memory, so T must be a packed struct whose layout is the file's
// layout.
template <typename T>
void append(std::vector<BYTE>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Testing the offset first keeps the subtraction from wrapping, and memcpy allows offsets that are
// not aligned for T.
template <typename T>
std::optional<T> readAt(std::span<const BYTE> bytes, std::size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Fails when the offset is outside the pool or no terminator follows before its end. An empty
// string is a success, so callers that need a real name test for it themselves.
std::optional<std::string> nameAt(std::span<const BYTE> names, DWORD offset)
{
    if (offset >= names.size())
        return std::nullopt;
    const auto begin = names.begin() + offset;
    const auto end = std::find(begin, names.end(), BYTE{0});
    if (end == names.end())
        return std::nullopt;
    return std::string(begin, end);
}

// Without the name bit, a value above 0xFFFF is refused rather than cut down to a WORD.
std::optional<ResourceKey> keyAt(std::span<const BYTE> names, DWORD reference)
{
    if (!(reference & namedReference))
        return reference <= 0xFFFF ? std::optional<ResourceKey>(WORD(reference)) : std::nullopt;
    const auto name = nameAt(names, reference & ~namedReference);
    if (!name || name->empty())
        return std::nullopt;
    return ResourceKey(*name);
}

// All or nothing: one bad offset, name or entry discards the whole result, which decode then
// reports as Damaged.
std::optional<ModuleBlock> parseBlock(std::span<const BYTE> block)
{
    const auto header = readAt<BlockHeader>(block, 0);
    if (!header || !std::equal(std::begin(blockMagic), std::end(blockMagic), header->magic) ||
        header->layout != layoutVersion)
        return std::nullopt;
    // Must come before the subspan calls, which do not check their ranges.
    if (header->namesOffset > block.size() || block.size() - header->namesOffset < header->namesSize ||
        header->dataOffset > block.size() || block.size() - header->dataOffset < header->dataSize)
        return std::nullopt;
    const auto names = block.subspan(header->namesOffset, header->namesSize);
    const auto data = block.subspan(header->dataOffset, header->dataSize);

    ModuleBlock result;
    result.kind = header->kind;
    result.thirtyTwoBit = (header->flags & ThirtyTwoBit) != 0;
    const auto moduleName = nameAt(names, header->moduleName);
    if (!moduleName)
        return std::nullopt;
    result.moduleName = *moduleName;

    // The tables have no offsets of their own in the header; this one runs on from the imports
    // into the resources. With two imports and one resource, the entries lie at 32, 36 and 40, and
    // encode puts the names at 56.
    std::size_t offset = sizeof(BlockHeader);
    for (WORD i = 0; i < header->importCount; ++i, offset += sizeof(ImportEntry)) {
        const auto entry = readAt<ImportEntry>(block, offset);
        const auto name = entry ? nameAt(names, entry->fileName) : std::nullopt;
        if (!name || name->empty())
            return std::nullopt;
        result.imports.push_back(*name);
    }
    for (WORD i = 0; i < header->resourceCount; ++i, offset += sizeof(ResourceEntry)) {
        const auto entry = readAt<ResourceEntry>(block, offset);
        if (!entry || entry->dataOffset > data.size() || data.size() - entry->dataOffset < entry->dataSize)
            return std::nullopt;
        auto type = keyAt(names, entry->type);
        auto name = keyAt(names, entry->name);
        if (!type || !name)
            return std::nullopt;
        const auto bytes = data.subspan(entry->dataOffset, entry->dataSize);
        // Copies the bytes, so the result outlives the buffer it was parsed from; readFileBlock
        // relies on this.
        result.resources.push_back({std::move(*type), std::move(*name), {bytes.begin(), bytes.end()}});
    }
    return result;
}

} // namespace

// The whole rest of the text must be a number up to 65535: "#12" becomes 12, while "#12a" and
// "#70000" stay names, the first as "#12A".
ResourceKey::ResourceKey(std::string_view name)
{
    if (name.size() > 1 && name[0] == '#') {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), value);
        if (error == std::errc{} && end == name.data() + name.size() && value <= 0xFFFF) {
            id_ = WORD(value);
            return;
        }
    }
    // An empty name cannot be told from a number; it names nothing a module holds.
    name_ = name.empty() ? std::string(1, '#') : upper(name);
}

// A named key never has an empty name_, so it cannot equal a number, whose name_ is empty. Names
// are already upper case, so a plain comparison ignores case.
bool ResourceKey::operator==(const ResourceKey& other) const
{
    return isNumber() ? other.isNumber() && id_ == other.id_ : name_ == other.name_;
}

// With duplicates the first in block order wins. The pointer goes into resources and is valid only
// while that vector is unchanged.
const Resource* ModuleBlock::find(const ResourceKey& type, const ResourceKey& name) const
{
    const auto found =
        std::ranges::find_if(resources, [&](const Resource& r) { return r.type == type && r.name == name; });
    return found == resources.end() ? nullptr : &*found;
}

// Eight bytes at a time ("slicing by eight"): table k gives the remainder of a byte followed by k zero bytes, so the
// eight lookups of a word are independent of one another.
DWORD crc32(std::span<const BYTE> bytes)
{
    static const auto tables = [] {
        std::array<std::array<DWORD, 256>, 8> t{};
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        // Each table takes the one before it through one more zero byte, so table 0 must be
        // complete first.
        for (std::size_t k = 1; k < t.size(); ++k)
            for (std::size_t n = 0; n < 256; ++n)
                t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
        return t;
    }();
    // Inverted here and again at the end, so empty input gives 0.
    DWORD crc = 0xFFFFFFFFu;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        // The running remainder is 32 bits wide, so it goes into the first four bytes only. The
        // first byte has seven more after it in the group, hence table 7 for it and table 0 for
        // the last.
        const DWORD low =
            crc ^ DWORD(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | DWORD(bytes[at + 3]) << 24);
        const DWORD high = DWORD(bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | DWORD(bytes[at + 7]) << 24);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
              tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
    }
    // Handles the last zero to seven bytes: 20 bytes make two rounds above and leave four here.
    for (; at < bytes.size(); ++at)
        crc = tables[0][(crc ^ bytes[at]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::vector<BYTE> encode(const ModuleBlock& block)
{
    NamePool names;
    const DWORD moduleName = names.add(block.moduleName);
    std::vector<ImportEntry> imports;
    for (const auto& import : block.imports)
        imports.push_back({names.add(import)});
    std::vector<ResourceEntry> entries;
    std::vector<BYTE> data;
    for (const auto& resource : block.resources) {
        // The offset is taken before the data is added, and the size leaves out the padding: after
        // a 5-byte resource at 0, the next starts at 8 while the recorded size stays 5.
        entries.push_back({reference(names, resource.type), reference(names, resource.name), DWORD(data.size()),
                           DWORD(resource.data.size())});
        data.insert(data.end(), resource.data.begin(), resource.data.end());
        while (data.size() % 4)
            data.push_back(0); // each resource starts on a 4-byte boundary
    }

    BlockHeader header{};
    std::copy(std::begin(blockMagic), std::end(blockMagic), header.magic);
    header.layout = layoutVersion;
    header.kind = block.kind;
    header.flags = block.thirtyTwoBit ? ThirtyTwoBit : 0;
    header.moduleName = moduleName;
    header.importCount = WORD(imports.size());
    header.resourceCount = WORD(entries.size());
    header.namesOffset =
        DWORD(sizeof(BlockHeader) + imports.size() * sizeof(ImportEntry) + entries.size() * sizeof(ResourceEntry));
    header.namesSize = DWORD(names.bytes().size());
    header.dataOffset = header.namesOffset + header.namesSize;
    header.dataSize = DWORD(data.size());

    std::vector<BYTE> out;
    append(out, header);
    for (const auto& import : imports)
        append(out, import);
    for (const auto& entry : entries)
        append(out, entry);
    out.insert(out.end(), names.bytes().begin(), names.bytes().end());
    out.insert(out.end(), data.begin(), data.end());

    // Size and checksum are taken before the trailer is appended, so they cover the block alone.
    BlockTrailer trailer{};
    trailer.blockSize = DWORD(out.size());
    trailer.checksum = crc32(out);
    std::copy(std::begin(trailerMagic), std::end(trailerMagic), trailer.magic);
    append(out, trailer);
    return out;
}

ReadResult decode(std::span<const BYTE> file)
{
    ReadResult result;
    result.contentSize = file.size();
    if (file.size() < sizeof(BlockTrailer))
        return result;
    const auto trailer = readAt<BlockTrailer>(file, file.size() - sizeof(BlockTrailer));
    if (!std::equal(std::begin(trailerMagic), std::end(trailerMagic), trailer->magic))
        return result;
    // The trailer magic has matched, so from here a return without a block means damage. The value
    // also stays set on success; callers test block before error.
    result.error = ReadError::Damaged;
    const auto before = file.size() - sizeof(BlockTrailer);
    if (trailer->blockSize > before)
        return result;
    // For a file of 1000 bytes and a blockSize of 200, before is 988, the block is bytes 788 to
    // 987, and contentSize becomes 788.
    const auto bytes = file.subspan(before - trailer->blockSize, trailer->blockSize);
    if (crc32(bytes) != trailer->checksum)
        return result;
    result.block = parseBlock(bytes);
    if (result.block)
        result.contentSize = before - trailer->blockSize;
    return result;
}

ReadResult readFileBlock(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
    ReadResult result;
    // A file that cannot be opened gives the same NoBlock as one without a trailer, with
    // contentSize 0.
    if (!in)
        return result;
    // The stream was opened at its end, so its position is the file's size.
    const auto size = std::size_t(in.tellg());
    result.contentSize = size;
    if (size < sizeof(BlockTrailer))
        return result;
    BlockTrailer trailer;
    in.seekg(std::streamoff(size - sizeof(BlockTrailer)));
    in.read(reinterpret_cast<char*>(&trailer), sizeof trailer);
    if (!in || !std::equal(std::begin(trailerMagic), std::end(trailerMagic), trailer.magic))
        return result;
    // Checked before the buffer is allocated, so a wrong size can neither ask for more than the
    // file holds nor wrap the seek position.
    if (trailer.blockSize > size - sizeof(BlockTrailer)) {
        result.error = ReadError::Damaged;
        return result;
    }
    std::vector<BYTE> tail(trailer.blockSize + sizeof(BlockTrailer));
    in.seekg(std::streamoff(size - tail.size()));
    in.read(reinterpret_cast<char*>(tail.data()), std::streamsize(tail.size()));
    if (!in) {
        result.error = ReadError::Damaged;
        return result;
    }
    result = decode(tail);
    // decode counted within the tail, where the block starts at 0; this puts the count back in
    // terms of the whole file.
    if (result.block)
        result.contentSize = size - tail.size();
    return result;
}

} // namespace win::block
