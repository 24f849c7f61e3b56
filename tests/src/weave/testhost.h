// A PC for the weave module's tests: memory that counts its blocks and can run out, a settable free-memory figure,
// files in memory that can fail, and the print-mode tables, any of which a test can replace.
#pragma once

#include "src/weave/host.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace weave_test {

class TestHost final : public weave::Host {
public:
    TestHost();           // installs itself
    ~TestHost() override; // puts the standard host back

    void* allocate(std::uint32_t bytes) override;
    void release(void* block) override;
    std::uint32_t freeSpace() override { return freeSpace_; }
    std::optional<std::vector<weave::SHORT>> weaveTable(weave::HMODULE module, weave::WORD id) override;
    weave::HFILE createTemporaryFile(const char* prefix, std::span<char, 256> path) override;
    bool writeAt(weave::HFILE file, std::uint32_t offset, const weave::BYTE* bytes, std::uint32_t count) override;
    std::uint32_t readAt(weave::HFILE file, std::uint32_t offset, weave::BYTE* bytes, std::uint32_t count) override;
    bool close(weave::HFILE file) override;
    bool remove(const char* path) override;

    // Settings of the PC.
    std::uint32_t freeSpace_ = 64u << 20;
    int failAllocation = 0; // the n-th allocation from now fails (0: none)
    int failSpillWrite = 0; // the n-th file write from now fails
    int failSpillRead = 0;
    std::map<weave::WORD, std::vector<weave::SHORT>> tables; // replace or add tables
    std::vector<weave::WORD> missingTables;

    // What a test looks at.
    int liveBlocks() const { return int(blocks_.size()); }
    std::map<std::string, std::vector<weave::BYTE>> files; // by path: what exists on the disk

private:
    std::map<void*, std::uint32_t> blocks_;
    std::map<weave::HFILE, std::string> open_;
    weave::HFILE nextHandle_ = 5;
    int created_ = 0;
};

// A table as a test writes it: the words in order.
std::vector<weave::SHORT> words(std::initializer_list<int> values);

} // namespace weave_test
