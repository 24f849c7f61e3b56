// Builds the head alignment utility's data files from their readable sources:
//
//   alignerdata messages TEXT OUT   one table line a text line, each padded to 82 zero bytes, every byte inverted
//   alignerdata crlf TEXT OUT       the text with a CR LF after every line, the last one too
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t tableLines = 70;
constexpr std::size_t lineBytes = 82;

// The most characters a line may hold where the screens show it.
std::size_t widthOf(std::size_t k)
{
    if (k == 2 || (k >= 64 && k <= 66))
        return 77;
    if (k == 4)
        return 67;
    if (k >= 5 && k <= 18)
        return 72;
    if (k >= 57 && k <= 63)
        return 15;
    return 75;
}

std::vector<std::string> readLines(const char* path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int messages(const char* source, const char* target)
{
    const auto lines = readLines(source);
    if (lines.size() != tableLines) {
        std::cerr << source << ": " << lines.size() << " lines, the table has " << tableLines << "\n";
        return 1;
    }
    if (lines[3] != "LPT") {
        std::cerr << source << ": line 3 is the port-name prefix LPT\n";
        return 1;
    }
    std::string table(tableLines * lineBytes, '\0');
    for (std::size_t k = 0; k < tableLines; ++k) {
        const auto& text = lines[k];
        if (text.size() > widthOf(k)) {
            std::cerr << source << ": line " << k << " is longer than " << widthOf(k) << " characters\n";
            return 1;
        }
        const bool counted = text.find("%d") != std::string::npos || text.find("%2d") != std::string::npos;
        if (counted && (k < 40 || k > 49)) {
            std::cerr << source << ": line " << k << " holds a count, which only lines 40 to 49 may\n";
            return 1;
        }
        table.replace(k * lineBytes, text.size(), text);
    }
    for (auto& byte : table)
        byte = char(~static_cast<unsigned char>(byte));
    std::ofstream out(target, std::ios::binary);
    out << table;
    return out ? 0 : 1;
}

int crlf(const char* source, const char* target)
{
    std::ofstream out(target, std::ios::binary);
    for (const auto& line : readLines(source))
        out << line << "\r\n";
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: alignerdata messages|crlf SOURCE TARGET\n";
        return 2;
    }
    const std::string what = argv[1];
    if (what == "messages")
        return messages(argv[2], argv[3]);
    if (what == "crlf")
        return crlf(argv[2], argv[3]);
    std::cerr << "alignerdata: unknown output " << what << "\n";
    return 2;
}
