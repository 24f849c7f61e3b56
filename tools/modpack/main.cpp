// The module packer: makes the file that goes on the PC's disk from a linked shared object, by appending its data
// block with the module's kind, name, imports, resources and version.
//
//   corvex_modpack --code LINKED --file NAME --kind library|program|driver --version A.B.C.D
//                  [--bits 16|32] [--import FILE]... [--resources RESOURCES] --out PACKED
#include "platform/kernel/moduleblock.h"
#include "platform/kernel/resourcescript.h"
#include "platform/kernel/version.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace {

using win::BYTE;
using win::block::ModuleKind;

// Raw text of the command line; an empty string means that the flag was not given. Only bits
// starts with a value, so a module is 16-bit unless --bits says otherwise.
struct Options {
    std::string code, file, kind, version, resources, out, bits = "16";
    std::vector<std::string> imports;
};

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    // The pointers lead into the local options, so the map must not outlive this call. A flag
    // given twice keeps its last value, while --import adds to a list in command-line order.
    const std::map<std::string, std::string*> single = {
        {"--code", &options.code},       {"--file", &options.file},           {"--kind", &options.kind},
        {"--version", &options.version}, {"--resources", &options.resources}, {"--out", &options.out},
        {"--bits", &options.bits}};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--import")
            options.imports.emplace_back(argv[i + 1]);
        else if (const auto found = single.find(flag); found != single.end())
            *found->second = argv[i + 1];
        else
            return std::nullopt;
    }
    // The loop takes flag and value in pairs and leaves a last flag without a value unread. With
    // the program name counted, whole pairs make argc odd: "--code a --bits" gives 4 and is
    // refused here. A missing --version passes, because main has a default for it.
    if (argc % 2 == 0 || options.code.empty() || options.file.empty() || options.kind.empty() || options.out.empty())
        return std::nullopt;
    return options;
}

// Gives nullopt only when the file cannot be opened; an empty file gives an empty vector.
std::optional<std::vector<BYTE>> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

std::optional<win::FourPartVersion> parseVersion(const std::string& text)
{
    win::FourPartVersion version{};
    std::istringstream in(text);
    for (std::size_t i = 0; i < 4; ++i) {
        // Read into a type wider than WORD, so that 70000 is refused instead of being cut to 4464.
        // A text that ends early, such as "1.2", fails where the next '.' is expected.
        unsigned part = 0;
        if (!(in >> part) || part > 0xFFFF)
            return std::nullopt;
        version[i] = win::WORD(part);
        if (i < 3 && in.get() != '.')
            return std::nullopt;
    }
    return version;
}

int fail(const std::string& message)
{
    std::cerr << "corvex_modpack: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: corvex_modpack --code LINKED --file NAME --kind library|program|driver --version A.B.C.D "
                     "[--import FILE]... [--resources RESOURCES] --out PACKED\n";
        return 2;
    }
    const std::map<std::string, std::pair<ModuleKind, win::DWORD>> kinds = {
        {"library", {ModuleKind::Library, win::VFT_DLL}},
        {"program", {ModuleKind::Program, win::VFT_APP}},
        {"driver", {ModuleKind::Driver, win::VFT_DRV}}};
    const auto kind = kinds.find(options->kind);
    const auto version = parseVersion(options->version.empty() ? "1.0.0.0" : options->version);
    // Checked before any file is opened, so a bad argument leaves the output as it was.
    if (kind == kinds.end() || !version || (options->bits != "16" && options->bits != "32"))
        return fail("bad kind, version or bits");

    auto file = readAll(options->code);
    if (!file)
        return fail("cannot read " + options->code);

    win::block::ModuleBlock block;
    block.kind = kind->second.first;
    block.thirtyTwoBit = options->bits == "32";
    // "inkdrv.drv" gives INKDRV. Without a dot, find returns npos and substr takes the whole name.
    block.moduleName = options->file.substr(0, options->file.find('.'));
    for (char& c : block.moduleName)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    block.imports = options->imports;
    if (!options->resources.empty()) {
        const auto resources = readAll(options->resources);
        // The resource file is itself an encoded module block. Only its resources are taken over;
        // kind, name and imports come from the command line.
        const auto declared = resources ? win::block::decode(*resources).block : std::nullopt;
        if (!declared)
            return fail("cannot read the resources in " + options->resources);
        block.resources = declared->resources;
    }
    // A version resource with id 1 from the resource file takes precedence: --version is then
    // checked for its form but not written.
    if (!block.find(win::RT_VERSION, win::WORD{1})) {
        auto info = win::defaultVersion(*version, options->file, kind->second.second);
        if (block.kind == ModuleKind::Driver)
            info.fileSubtype = win::VFT2_DRV_PRINTER;
        block.resources.push_back({win::RT_VERSION, win::WORD{1}, win::encodeVersion(info)});
    }

    // The block goes behind the linked bytes, which keep their offsets.
    const auto encoded = win::block::encode(block);
    file->insert(file->end(), encoded.begin(), encoded.end());
    std::ofstream out(options->out, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file->data()), std::streamsize(file->size()));
    if (!out)
        return fail("cannot write " + options->out);
    return 0;
}
