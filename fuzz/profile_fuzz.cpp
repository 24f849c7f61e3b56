// Profiles: a private .ini file of any content, read as programs read it (section names, a section's lines, the keys
// of a section, each key as text and number, with buffers large and small), then written to and read again.
#include "fuzz/support/fuzz_pc.h"
#include "platform/kernel/profiles.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kFile = "FUZZ.INI";

// The names in a list of strings ended by zeros, a second zero after the last.
std::vector<std::string> namesIn(const char* list, int length)
{
    std::vector<std::string> names;
    for (int at = 0; at < length && list[at];) {
        names.emplace_back(list + at);
        at += int(names.back().size()) + 1;
    }
    return names;
}

void readEverything(int smallSize)
{
    static char buffer[4096];
    static char small[64];
    const int got = win::GetPrivateProfileSectionNames(buffer, sizeof buffer, kFile);
    win::GetPrivateProfileSectionNames(small, smallSize, kFile);
    const auto sections = namesIn(buffer, got);
    for (std::size_t s = 0; s < sections.size() && s < 16; ++s) {
        const char* section = sections[s].c_str();
        win::GetPrivateProfileSection(section, small, smallSize, kFile);
        win::GetPrivateProfileSection(section, buffer, sizeof buffer, kFile);
        const int keyBytes = win::GetPrivateProfileString(section, nullptr, "", buffer, sizeof buffer, kFile);
        for (const auto& key : namesIn(buffer, keyBytes)) {
            win::GetPrivateProfileString(section, key.c_str(), "none", small, smallSize, kFile);
            win::GetPrivateProfileInt(section, key.c_str(), -1, kFile);
        }
        win::GetPrivateProfileString(section, nullptr, "", small, smallSize, kFile);
    }
    win::GetPrivateProfileString(nullptr, nullptr, "", small, smallSize, kFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    corvex::fuzz::InputReader input({data, size});
    const int smallSize = input.take<std::uint8_t>() % 64;
    corvex::fuzz::putFile("C:\\WINDOWS\\FUZZ.INI", input.rest());
    readEverything(smallSize);

    // Writes change only the lines concerned; the file reads as well afterwards.
    char names[512];
    const auto sections = namesIn(names, win::GetPrivateProfileSectionNames(names, sizeof names, kFile));
    const std::string section = sections.empty() ? "new" : sections.front();
    win::WritePrivateProfileString(section.c_str(), "fuzzkey", "value", kFile);
    win::WritePrivateProfileString(section.c_str(), "fuzzkey", nullptr, kFile);
    win::WritePrivateProfileSection("added", "a=1\0b=2\0", kFile);
    if (sections.size() > 1)
        win::WritePrivateProfileString(sections.back().c_str(), nullptr, nullptr, kFile);
    readEverything(smallSize);
    return 0;
}
