/*
 * Builds version blocks as a tree of nodes, stamps them into files and reads values back out of
 * them. Writing goes from a VersionInfo to a node tree, then to bytes that become the version
 * resource of a file's module block. Reading resolves a DOS path, takes that resource's bytes out
 * of the file and walks them in place, one key of the path at a time. Writer and reader must agree
 * on the 4-byte padding and the resource id 1, so a change to either side needs the same change in
 * the other.
 */
#include "platform/kernel/version.h"

#include "platform/kernel/disk.h"
#include "platform/kernel/moduleblock.h"
#include "platform/kernel/resourcescript.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>

namespace win {

namespace {

// One node of the version tree while it is built.
struct Node {
    std::string key;
    // Unpadded: its exact size goes into the node header. A text here includes its terminating
    // zero.
    std::vector<BYTE> value;
    std::vector<Node> children;
};

// Padding counts from the node's own start, not from the start of the buffer.
void pad(std::vector<BYTE>& out, std::size_t nodeStart)
{
    while ((out.size() - nodeStart) % 4)
        out.push_back(0);
}

// Depth first. "Translation" with its 4-byte value takes 4 header bytes, 11 letters and a zero, 16
// in all, so it needs no padding and its total is 20.
void writeNode(std::vector<BYTE>& out, const Node& node)
{
    const auto start = out.size();
    // Room for the two sizes, which are known only once the children are written. They are filled
    // in through the offset, because growing the vector can move its bytes.
    out.resize(start + 4);
    out.insert(out.end(), node.key.begin(), node.key.end());
    out.push_back(0);
    pad(out, start);
    out.insert(out.end(), node.value.begin(), node.value.end());
    pad(out, start);
    for (const auto& child : node.children)
        writeNode(out, child);
    const auto total = WORD(out.size() - start);
    const auto valueSize = WORD(node.value.size());
    std::memcpy(out.data() + start, &total, 2);
    std::memcpy(out.data() + start + 2, &valueSize, 2);
}

// The first part goes into the upper half, so that whole numbers compare in version order: {2, 1,
// 0, 0} gives 0x00020001.
DWORD high(const FourPartVersion& v)
{
    return MAKELONG(v[1], v[0]);
}
DWORD low(const FourPartVersion& v)
{
    return MAKELONG(v[3], v[2]);
}

std::string hex4(WORD value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    // Fills from the last digit back, which keeps leading zeros: 0x0809 gives "0809".
    for (int i = 3; i >= 0; --i, value >>= 4)
        text[std::size_t(i)] = digits[value & 0xF];
    return text;
}

std::string dotted(const FourPartVersion& v)
{
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

// A node read in place from a block.
struct View {
    const BYTE* start = nullptr;
    WORD total = 0;
    WORD valueSize = 0;
    std::string_view key;
    const BYTE* value = nullptr;
    const BYTE* children = nullptr;
};

// Checks each size against the bytes that remain before using it; empty when the node does not
// fit. The view points into the block and lives no longer than it does.
std::optional<View> readNode(const BYTE* at, const BYTE* end)
{
    if (end - at < 4)
        return std::nullopt;
    View node;
    node.start = at;
    std::memcpy(&node.total, at, 2);
    std::memcpy(&node.valueSize, at + 2, 2);
    if (node.total < 4 || node.total > end - at)
        return std::nullopt;
    const BYTE* nodeEnd = at + node.total;
    const BYTE* keyEnd = std::find(at + 4, nodeEnd, BYTE{0});
    if (keyEnd == nodeEnd)
        return std::nullopt;
    node.key = {reinterpret_cast<const char*>(at + 4), std::size_t(keyEnd - at - 4)};
    // Rounds the offset within the node up to 4, whatever the block's address in memory: offset 21
    // becomes 24.
    const auto aligned = [&](const BYTE* p) { return at + ((p - at + 3) & ~std::ptrdiff_t{3}); };
    node.value = aligned(keyEnd + 1);
    // The first test must come first: padding after the key can carry the value's start past the
    // node's end.
    if (node.value > nodeEnd || nodeEnd - node.value < node.valueSize)
        return std::nullopt;
    // A node may end right after its value without padding; the limit then leaves an empty range
    // of children.
    node.children = std::min(aligned(node.value + node.valueSize), nodeEnd);
    return node;
}

std::optional<block::ReadResult> blockOfDosFile(std::string_view fileName)
{
    const auto file = kernel::resolveExistingFile(fileName);
    if (!file)
        return std::nullopt;
    return block::readFileBlock(file->hostPath.string());
}

std::optional<std::vector<BYTE>> versionOf(std::string_view fileName)
{
    const auto read = blockOfDosFile(fileName);
    if (!read || !read->block)
        return std::nullopt;
    const auto* resource = read->block->find(RT_VERSION, WORD{1});
    if (!resource)
        return std::nullopt;
    return resource->data;
}

} // namespace

std::vector<BYTE> encodeVersion(const VersionInfo& info)
{
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    fixed.dwFileVersionMS = high(info.fileVersion);
    fixed.dwFileVersionLS = low(info.fileVersion);
    fixed.dwProductVersionMS = high(info.productVersion);
    fixed.dwProductVersionLS = low(info.productVersion);
    fixed.dwFileFlagsMask = 0x3F;
    fixed.dwFileFlags = info.fileFlags;
    fixed.dwFileOS = info.fileOS;
    fixed.dwFileType = info.fileType;
    fixed.dwFileSubtype = info.fileSubtype;

    Node root{"VS_VERSION_INFO", {}, {}};
    const auto* fixedBytes = reinterpret_cast<const BYTE*>(&fixed);
    root.value.assign(fixedBytes, fixedBytes + sizeof fixed);

    // Language and code page form one key, such as "080904E4".
    Node table{hex4(info.language) + hex4(info.codePage), {}, {}};
    for (const auto& [key, text] : info.strings) {
        Node entry{key, {text.begin(), text.end()}, {}};
        entry.value.push_back(0);
        table.children.push_back(std::move(entry));
    }
    root.children.push_back({"StringFileInfo", {}, {std::move(table)}});
    Node translation{"Translation", {}, {}};
    // Low byte first, the order in which a reader gets them back as two 16-bit numbers.
    translation.value = {LOBYTE(info.language), HIBYTE(info.language), LOBYTE(info.codePage), HIBYTE(info.codePage)};
    root.children.push_back({"VarFileInfo", {}, {std::move(translation)}});

    std::vector<BYTE> out;
    writeNode(out, root);
    return out;
}

VersionInfo defaultVersion(FourPartVersion version, std::string_view fileName, DWORD fileType)
{
    VersionInfo info;
    info.fileVersion = info.productVersion = version;
    info.fileType = fileType;
    std::string upperName(fileName);
    for (char& c : upperName)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // Up to the first dot: "SETUP.EXE" gives "SETUP", and a name without a dot stays whole.
    const auto stem = upperName.substr(0, upperName.find('.'));
    info.strings = {{"CompanyName", "NORIK"},
                    {"FileVersion", dotted(version)},
                    {"InternalName", stem},
                    {"OriginalFilename", upperName},
                    {"ProductVersion", dotted(version)}};
    return info;
}

bool stampVersion(const std::string& hostPath, const VersionInfo& info)
{
    std::vector<BYTE> bytes;
    {
        std::ifstream in(hostPath, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto read = block::decode(bytes);
    if (read.error == block::ReadError::Damaged && !read.block)
        return false;
    block::ModuleBlock block;
    if (read.block)
        block = *read.block;
    // Drops version resources under any id, so that exactly one remains; the other resources are
    // kept.
    std::erase_if(block.resources, [](const block::Resource& r) { return r.type == block::ResourceKey(RT_VERSION); });
    block.resources.push_back({RT_VERSION, WORD{1}, encodeVersion(info)});
    // Cuts the bytes back to the content, so that the newly encoded block follows it directly.
    bytes.resize(read.contentSize);
    const auto encoded = block::encode(block);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());

    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

DWORD GetFileVersionInfoSize(std::string_view fileName, DWORD* handle)
{
    if (handle)
        *handle = 0;
    const auto version = versionOf(fileName);
    return version ? DWORD(version->size()) : 0;
}

// The handle is ignored and the file is read again. A shorter buffer receives only the beginning
// of the block, and the call still succeeds.
BOOL GetFileVersionInfo(std::string_view fileName, DWORD, DWORD length, void* data)
{
    const auto version = versionOf(fileName);
    if (!version || !data || length == 0)
        return FALSE;
    std::memcpy(data, version->data(), std::min<std::size_t>(length, version->size()));
    return TRUE;
}

BOOL VerQueryValue(const void* block, std::string_view subBlock, const void** value, UINT* length)
{
    if (!block || !value)
        return FALSE;
    const auto* start = static_cast<const BYTE*>(block);
    WORD total;
    // The call is given no buffer size, so the root's own total bounds the walk.
    std::memcpy(&total, start, 2);
    auto node = readNode(start, start + total);
    if (!node)
        return FALSE;
    while (!subBlock.empty()) {
        // A lone "\" is used up here and leaves the root, whose value is the fixed information.
        while (!subBlock.empty() && subBlock.front() == '\\')
            subBlock.remove_prefix(1);
        if (subBlock.empty())
            break;
        const auto key = subBlock.substr(0, subBlock.find('\\'));
        subBlock.remove_prefix(key.size());
        const BYTE* nodeEnd = node->start + node->total;
        std::optional<View> found;
        for (const BYTE* at = node->children; at < nodeEnd;) {
            // A child that cannot be read ends the lookup, even if the wanted key would come after
            // it.
            const auto child = readNode(at, nodeEnd);
            if (!child)
                return FALSE;
            if (sameIgnoringCase(child->key, key)) {
                found = child;
                break;
            }
            // Steps over the padding to the next sibling. readNode accepts no total below 4, so
            // the loop always advances.
            at += (child->total + 3) & ~3;
        }
        if (!found)
            return FALSE;
        node = found;
    }
    *value = node->value;
    if (length)
        *length = node->valueSize;
    return TRUE;
}

} // namespace win
