// A PC with the head alignment utility's files and printers, running the utility headless, for its tests.
#pragma once

#include "platform/dos/session.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"
#include "platform/printer/printer.h"
#include "src/dos/aligner/aligner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aligner_test {

// The folder is emptied first, so files from an earlier run cannot change a result. Two live
// fixtures must not share a name, or the second would delete the files of the first.
inline std::filesystem::path freshFolder(const std::string& name)
{
    auto dir = std::filesystem::path(testing::TempDir()) / ("aligner_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A text file with CR LF after every line.
inline void writeDosText(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    // Binary mode keeps the line ends as written; in text mode Windows would turn each CR LF into
    // CR CR LF.
    std::ofstream out(file, std::ios::binary);
    for (const auto& line : lines)
        out << line << "\r\n";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A model data file with one item line for each (patterns, height).
inline std::vector<std::string> modelFile(const std::string& name, std::vector<std::pair<int, int>> items,
                                          bool super = false, bool dmInit = false)
{
    // The position of these lines matters to callers: a test replaces element 5, the ItemNum line,
    // to spoil a file.
    std::vector<std::string> lines{"[Model Name]",
                                   "Name=\"" + name + "\"",
                                   super ? "SUPER=ON" : "SUPER=OFF",
                                   dmInit ? "DM_INIT=ON" : "DM_INIT=OFF",
                                   "[Calibration]",
                                   "ItemNum=" + std::to_string(items.size())};
    // Items are numbered from 1 in the file, so a first pair of 15 and 540 becomes
    // "Item1=15,0,540".
    for (std::size_t k = 0; k < items.size(); ++k)
        lines.push_back("Item" + std::to_string(k + 1) + "=" + std::to_string(items[k].first) + ",0," +
                        std::to_string(items[k].second));
    return lines;
}

// The order of the members at the end is part of the design: each is built from those above it,
// pcFolder, then machine, then folder and pc. The session comes last, so it is destroyed before
// the PC it was given.
struct Utility {
    explicit Utility(const std::string& name, int ports = 1, bool mouse = true)
        : pcFolder(freshFolder(name)), machine(win::machine::Machine::boot(pcFolder)),
          folder(machine->resolve(".").host), pc(freshBoard(*machine, ports, mouse))
    {
        for (int i = 0; i < ports; ++i) {
            printers.push_back(std::make_shared<printer::Printer>());
            // The board counts its ports from 1, while the printers vector counts from 0:
            // printers[0] is on LPT1 and writes lpt1.prn.
            win::ports::board().parallel(i + 1)->connect(printers.back());
            printers.back()->keepBytesIn(folder / ("lpt" + std::to_string(i + 1) + ".prn"));
        }
        std::filesystem::copy_file(std::filesystem::path(ALIGNER_DATA_DIR) / "ALIGNER2.MSG", folder / "ALIGNER2.MSG");
    }

    void start(std::vector<std::string> args = {"ALIGNER", "/F", "ALIGNER2.MSG"})
    {
        // Ends the old session before the new one is built; the assignment alone would construct
        // the new one while the old still existed.
        session.reset();
        session = std::make_unique<dos::Session>(pc, aligner::main, std::move(args));
    }

    void model(const std::string& file, const std::vector<std::string>& lines) { writeDosText(folder / file, lines); }

    // A click on the centre of a rectangle given relative to a screen window's corner.
    void clickIn(int windowX, int windowY, int x, int y, int w, int h)
    {
        // For a 120 by 20 button at 180, 337 in a window at 5, 30 the click lands on 245, 377.
        session->click(windowX + x + w / 2, windowY + y + h / 2);
    }

    // Every byte the printer at the port has received so far.
    std::vector<std::uint8_t> bytes(int port = 0)
    {
        auto& p = *printers[std::size_t(port)];
        const auto file = folder / ("lpt" + std::to_string(port + 1) + ".prn");
        // The printer lets go of its file before it is read and renamed, then starts a new one
        // under the same name. What was read is added to kept, so a second call returns the
        // earlier bytes as well, until a test clears kept.
        p.stopKeepingBytes();
        const std::string text = readFile(file);
        std::filesystem::rename(file, folder / "earlier.prn");
        p.keepBytesIn(file);
        auto& earlier = kept[port];
        earlier.insert(earlier.end(), text.begin(), text.end());
        return earlier;
    }

    static dos::Pc::Config freshBoard(win::machine::Machine& machine, int ports, bool mouse)
    {
        // Runs while pc is being initialised, so the board is reset before the constructor's body
        // connects the printers to it.
        win::ports::resetBoard();
        return {&machine, ports, mouse};
    }
    void savePng(const std::string& name)
    {
        pc.vga().savePng(std::filesystem::path(testing::TempDir()) / (name + ".png"));
    }

    std::filesystem::path pcFolder;
    std::unique_ptr<win::machine::Machine> machine;
    std::filesystem::path folder; // the current directory of drive C:, on the host
    dos::Pc pc;
    std::vector<std::shared_ptr<printer::Printer>> printers;
    // Keyed by the port counted from 0, as in bytes().
    std::map<int, std::vector<std::uint8_t>> kept;
    // Null until start() is called; clickIn needs a session.
    std::unique_ptr<dos::Session> session;
};

} // namespace aligner_test
