/*
 * Puts the module's needs for memory, resources and files onto 16-bit Windows kernel calls, behind
 * a replaceable Host. Callers reach it through host(), which follows one file-level pointer that
 * starts at the built-in object and that installHost redirects. Blocks and file handles go back
 * through whichever host is installed at that moment, so swap hosts only while none are
 * outstanding. Nothing here locks the pointer.
 */
#include "src/weave/host.h"

#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"

#include <cstring>

namespace weave {
namespace {

constexpr WORD weaveTableType = 1001;

// The PC's own services: shareable global memory, the print-mode library's resources, the kernel's files.
class PcHost final : public Host {
public:
    void* allocate(std::uint32_t bytes) override
    {
        const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_SHARE | win::GMEM_ZEROINIT, bytes);
        // The block stays locked from here until release, so callers can keep the plain address;
        // if locking fails, the handle is freed at once because nobody else would know it.
        if (!block)
            return nullptr;
        void* address = win::GlobalLock(block);
        if (!address)
            win::GlobalFree(block);
        return address;
    }

    void release(void* address) override
    {
        // Callers hold only an address, so the handle is looked up from it: GlobalHandle returns
        // the handle in its low word.
        const win::HGLOBAL block = win::LOWORD(win::GlobalHandle(address));
        win::GlobalUnlock(block);
        win::GlobalFree(block);
    }

    std::uint32_t freeSpace() override { return win::GetFreeSpace(0); }

    std::optional<std::vector<SHORT>> weaveTable(HMODULE module, WORD id) override
    {
        const win::HRSRC found = win::FindResource(module, id, weaveTableType);
        if (!found)
            return std::nullopt;
        const win::HGLOBAL loaded = win::LoadResource(module, found);
        const auto* bytes = static_cast<const BYTE*>(win::LockResource(loaded));
        if (!bytes) {
            win::FreeResource(loaded);
            return std::nullopt;
        }
        // Little-endian signed words.
        std::vector<SHORT> words(win::SizeofResource(module, found) / 2);
        // Bytes 34 12 (hex) become 0x1234, and FF FF becomes -1. The halved size drops an odd last
        // byte, so the index stays inside the resource.
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = SHORT(bytes[2 * i] | bytes[2 * i + 1] << 8);
        win::FreeResource(loaded);
        return words;
    }

    HFILE createTemporaryFile(const char* prefix, std::span<char, 256> path) override
    {
        // Drive 0 is the default temporary drive; number 0 asks for a unique name whose file is made at once.
        char name[144] = {};
        if (!win::GetTempFileName(0, prefix, 0, name))
            return win::HFILE_ERROR;
        // The name has at most 143 characters, so its terminator always fits in the 256-byte path.
        std::strncpy(path.data(), name, path.size() - 1);
        return win::_lcreat(name, 0);
    }

    bool writeAt(HFILE file, std::uint32_t offset, const BYTE* bytes, std::uint32_t count) override
    {
        return win::_llseek(file, LONG(offset), 0) == LONG(offset) &&
               win::_hwrite(file, bytes, LONG(count)) == LONG(count);
    }

    std::uint32_t readAt(HFILE file, std::uint32_t offset, BYTE* bytes, std::uint32_t count) override
    {
        if (win::_llseek(file, LONG(offset), 0) != LONG(offset))
            return 0;
        // A failed read gives -1, reported as 0 bytes just like a failed seek, so callers see a
        // short read.
        const LONG got = win::_hread(file, bytes, LONG(count));
        return got < 0 ? 0 : std::uint32_t(got);
    }

    bool close(HFILE file) override { return win::_lclose(file) == 0; }

    bool remove(const char* path) override
    {
        win::OFSTRUCT info{};
        return win::OpenFile(path, &info, win::OF_DELETE) != win::HFILE_ERROR;
    }
};

PcHost pcHost;
Host* installed = &pcHost;

} // namespace

Host& host()
{
    return *installed;
}

void installHost(Host* replacement)
{
    installed = replacement ? replacement : &pcHost;
}

bool readSpill(const WeaveSpillFile& file, std::uint32_t offset, BYTE* bytes, std::uint32_t count)
{
    // A short count, whether from the end of the file or an error, gives false, though part of the
    // buffer may already be overwritten.
    return host().readAt(file.handle, offset, bytes, count) == count;
}

} // namespace weave
