#include "src/weave/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace weave {
namespace {

// Heap memory, files in the temporary folder, no print-mode library.
class StandardHost final : public Host {
public:
    void* allocate(std::uint32_t bytes) override { return std::calloc(bytes ? bytes : 1, 1); }
    void release(void* block) override { std::free(block); }
    std::uint32_t freeSpace() override { return 64u << 20; }

    std::optional<std::vector<SHORT>> weaveTable(HMODULE, WORD) override { return std::nullopt; }

    HFILE createTemporaryFile(const char* prefix, std::span<char, 256> path) override
    {
        const auto folder = std::filesystem::temp_directory_path();
        for (unsigned attempt = 0; attempt < 1000; ++attempt) {
            const auto name = folder / (std::string(prefix) + std::to_string(++counter_) + ".TMP");
            if (std::filesystem::exists(name) || name.string().size() >= path.size())
                continue;
            std::FILE* file = std::fopen(name.c_str(), "w+b");
            if (!file)
                return win::HFILE_ERROR;
            std::strncpy(path.data(), name.c_str(), path.size() - 1);
            for (std::size_t handle = 0; handle < files_.size(); ++handle)
                if (!files_[handle]) {
                    files_[handle] = file;
                    return HFILE(handle + 1);
                }
            files_.push_back(file);
            return HFILE(files_.size());
        }
        return win::HFILE_ERROR;
    }

    bool writeAt(HFILE handle, std::uint32_t offset, const BYTE* bytes, std::uint32_t count) override
    {
        std::FILE* file = find(handle);
        return file && std::fseek(file, long(offset), SEEK_SET) == 0 && std::fwrite(bytes, 1, count, file) == count &&
               std::fflush(file) == 0;
    }

    std::uint32_t readAt(HFILE handle, std::uint32_t offset, BYTE* bytes, std::uint32_t count) override
    {
        std::FILE* file = find(handle);
        if (!file || std::fseek(file, long(offset), SEEK_SET) != 0)
            return 0;
        return std::uint32_t(std::fread(bytes, 1, count, file));
    }

    bool close(HFILE handle) override
    {
        std::FILE* file = find(handle);
        if (!file)
            return false;
        files_[handle - 1] = nullptr;
        return std::fclose(file) == 0;
    }

    bool remove(const char* path) override { return std::remove(path) == 0; }

private:
    std::FILE* find(HFILE handle) const
    {
        return handle >= 1 && std::size_t(handle) <= files_.size() ? files_[handle - 1] : nullptr;
    }

    std::vector<std::FILE*> files_;
    unsigned counter_ = 0;
};

StandardHost standardHost;
Host* installed = &standardHost;

} // namespace

Host& host()
{
    return *installed;
}

void installHost(Host* replacement)
{
    installed = replacement ? replacement : &standardHost;
}

bool readSpill(const WeaveSpillFile& file, std::uint32_t offset, BYTE* bytes, std::uint32_t count)
{
    return host().readAt(file.handle, offset, bytes, count) == count;
}

} // namespace weave
