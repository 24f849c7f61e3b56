/*
 * Plays the PC beneath the weave module, with memory, tables and files kept in maps that a test
 * can read or change. The object installs itself on construction, so it must exist before a
 * context is made and outlive it. A table request tries the missing list, then the test's
 * replacements, then the shipped tables. File calls go from handle to path to content, so closing
 * a file drops the handle while its content stays until it is removed.
 */
#include "tests/src/weave/testhost.h"

#include "companions/inkmodes/inkmodes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace weave_test {

TestHost::TestHost()
{
    weave::installHost(this);
}

// Installs no host rather than an earlier one, so two of these must not overlap.
TestHost::~TestHost()
{
    weave::installHost(nullptr);
    for (auto& [block, size] : blocks_)
        std::free(block);
}

void* TestHost::allocate(std::uint32_t bytes)
{
    // Counts down to the chosen call: 3 fails the third allocation, and the counter then rests at
    // 0 so later ones succeed.
    if (failAllocation && --failAllocation == 0)
        return nullptr;
    // A request for zero bytes still gets a block of its own, so it is counted like the others.
    void* block = std::calloc(bytes ? bytes : 1, 1);
    blocks_[block] = bytes;
    return block;
}

void TestHost::release(void* block)
{
    // A null, unknown or already released pointer is not in the map and is ignored.
    if (blocks_.erase(block))
        std::free(block);
}

std::optional<std::vector<weave::SHORT>> TestHost::weaveTable(weave::HMODULE, weave::WORD id)
{
    if (std::find(missingTables.begin(), missingTables.end(), id) != missingTables.end())
        return std::nullopt;
    if (const auto replaced = tables.find(id); replaced != tables.end())
        return replaced->second;
    const auto shipped = inkmodes::weaveTable(id);
    if (shipped.empty())
        return std::nullopt;
    return std::vector<weave::SHORT>(shipped.begin(), shipped.end());
}

weave::HFILE TestHost::createTemporaryFile(const char* prefix, std::span<char, 256> path)
{
    const std::string name = std::string("C:\\TEMP\\") + prefix + std::to_string(++created_) + ".TMP";
    std::strncpy(path.data(), name.c_str(), path.size() - 1);
    files[name] = {};
    open_[nextHandle_] = name;
    return nextHandle_++;
}

bool TestHost::writeAt(weave::HFILE file, std::uint32_t offset, const weave::BYTE* bytes, std::uint32_t count)
{
    if (failSpillWrite && --failSpillWrite == 0)
        return false;
    const auto name = open_.find(file);
    if (name == open_.end())
        return false;
    auto& content = files[name->second];
    // Writing past the end grows the file, and a gap before the offset reads as zeros.
    if (content.size() < offset + count)
        content.resize(offset + count);
    std::copy(bytes, bytes + count, content.begin() + offset);
    return true;
}

std::uint32_t TestHost::readAt(weave::HFILE file, std::uint32_t offset, weave::BYTE* bytes, std::uint32_t count)
{
    if (failSpillRead && --failSpillRead == 0)
        return 0;
    const auto name = open_.find(file);
    if (name == open_.end())
        return 0;
    const auto& content = files[name->second];
    if (offset >= content.size())
        return 0;
    // A read across the end returns the bytes there are, so the caller must compare the count.
    const auto got = std::min<std::size_t>(count, content.size() - offset);
    std::copy(content.begin() + offset, content.begin() + offset + got, bytes);
    return std::uint32_t(got);
}

bool TestHost::close(weave::HFILE file)
{
    return open_.erase(file) == 1;
}

bool TestHost::remove(const char* path)
{
    return files.erase(path) == 1;
}

std::vector<weave::SHORT> words(std::initializer_list<int> values)
{
    std::vector<weave::SHORT> list;
    for (const int value : values)
        list.push_back(weave::SHORT(value));
    return list;
}

} // namespace weave_test
