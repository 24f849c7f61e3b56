// corvex_szdd: compresses files for the installation disks. Each FILE goes into DIR under its compressed name, the
// last character of its name replaced by '_' ("INKDRV.DRV" becomes "INKDRV.DR_"), upper case as the disks hold it.
//
//     corvex_szdd DIR FILE...
#include "platform/lzexpand/lzexpand.h"
#include "platform/lzexpand/szdd.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: corvex_szdd DIR FILE...\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path source = argv[i];
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::cerr << "corvex_szdd: cannot read " << source << "\n";
            return 1;
        }
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::string name = source.filename().string();
        for (auto& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const char last = name.find('.') == std::string::npos ? '\0' : name.back();
        const auto packed = win::szdd::compress(bytes, last);
        const auto target = folder / win::compressedNameOf(name);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
        if (!out) {
            std::cerr << "corvex_szdd: cannot write " << target << "\n";
            return 1;
        }
    }
    return 0;
}
