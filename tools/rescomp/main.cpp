// A resource program: the module's resource sources, linked with this main, write their resources to one file, as a
// data block that the module packer reads.
#include "platform/kernel/moduleblock.h"
#include "platform/kernel/resourcescript.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT\n";
        return 2;
    }
    win::block::ModuleBlock block;
    block.resources = win::res::runDeclaredScripts().resources();
    const auto bytes = win::block::encode(block);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << argv[0] << ": cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
