// The data block of a module file: what the loader, the version services and the disk tools read without loading the
// module's code.
//
// A module file is a shared object followed by this block, or any other file (a help text, a setup script) followed
// by a block that carries only a version resource. The file ends with a trailer that gives the block's size and a
// checksum, so the block is found from the end and a damaged file is recognised:
//
//     [shared object or data bytes] [BlockHeader] [ImportEntry...] [ResourceEntry...] [names] [resource data]
//     [BlockTrailer]
//
// Every offset inside the block counts from the block's first byte; all fields are little-endian.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win::block {

enum class ModuleKind : BYTE { Data = 0, Library = 1, Program = 2, Driver = 3 };

inline constexpr char blockMagic[4] = {'C', 'V', 'X', 'B'};
inline constexpr char trailerMagic[4] = {'C', 'V', 'X', 'T'};
inline constexpr WORD layoutVersion = 1;

enum BlockFlag : BYTE {
    ThirtyTwoBit = 0x01, // a 32-bit module, loaded through the 32-bit services into their own list
};

// A resource type or name is a number below 0x10000, or, with this bit set, the offset of a name in the name pool.
inline constexpr DWORD namedReference = 0x80000000u;

#pragma pack(push, 1)
struct BlockHeader {
    char magic[4];
    WORD layout;
    ModuleKind kind;
    BYTE flags;       // BlockFlag bits
    DWORD moduleName; // offset of the module's name (upper case, as GetModuleHandle knows it) in the name pool
    WORD importCount;
    WORD resourceCount;
    DWORD namesOffset;
    DWORD namesSize;
    DWORD dataOffset;
    DWORD dataSize;
};
static_assert(sizeof(BlockHeader) == 32);

struct ImportEntry {
    DWORD fileName; // offset in the name pool of the imported module's file name, such as "pagekit.dll"
};
static_assert(sizeof(ImportEntry) == 4);

struct ResourceEntry {
    DWORD type; // a number, or namedReference | name offset
    DWORD name;
    DWORD dataOffset; // from the start of the resource data
    DWORD dataSize;
};
static_assert(sizeof(ResourceEntry) == 16);

struct BlockTrailer {
    DWORD blockSize; // bytes of the block before this trailer
    DWORD checksum;  // CRC-32 of those bytes
    char magic[4];
};
static_assert(sizeof(BlockTrailer) == 12);
#pragma pack(pop)

// A resource type or name as the resource functions take it: a number, or a name compared without case.
class ResourceKey {
public:
    constexpr ResourceKey(WORD id) : id_(id) {}
    ResourceKey(std::string_view name); // "#123" stands for the number 123
    ResourceKey(const char* name) : ResourceKey(std::string_view(name)) {}

    bool isNumber() const { return name_.empty(); }
    WORD number() const { return id_; }
    const std::string& name() const { return name_; }
    bool operator==(const ResourceKey& other) const;

private:
    WORD id_ = 0;
    std::string name_; // upper case; empty for a number
};

struct Resource {
    ResourceKey type;
    ResourceKey name;
    std::vector<BYTE> data;
};

// Everything a block holds, as the packer writes it and the loader reads it.
struct ModuleBlock {
    ModuleKind kind = ModuleKind::Data;
    bool thirtyTwoBit = false;
    std::string moduleName;
    std::vector<std::string> imports;
    std::vector<Resource> resources;

    const Resource* find(const ResourceKey& type, const ResourceKey& name) const;
};

// The block and its trailer, to be appended to a file's bytes.
std::vector<BYTE> encode(const ModuleBlock& block);

enum class ReadError { NoBlock, Damaged };

struct ReadResult {
    std::optional<ModuleBlock> block;
    ReadError error = ReadError::NoBlock;
    std::size_t contentSize = 0; // bytes before the block: the shared object, or the data file's own bytes
};

// Reads the block at the end of a file's bytes. A file without a trailer has no block; one whose trailer or block
// does not check out is damaged.
ReadResult decode(std::span<const BYTE> file);

// Reads the block at the end of a host file without reading the rest of it.
ReadResult readFileBlock(const std::string& hostPath);

DWORD crc32(std::span<const BYTE> bytes);

} // namespace win::block
