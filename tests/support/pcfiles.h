// What a test or a fuzz target does to the PC it runs on from outside: boot it in a host folder as the running PC,
// and reach its files by their DOS paths straight on the host, for arranging and checking.
#pragma once

#include "platform/machine/machine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace corvex::test {

// Boots a PC of this personality in the folder and makes it the running PC, its win.ini changes announced. The PC
// that ran before must be gone.
std::unique_ptr<win::machine::Machine> bootRunningPc(const std::filesystem::path& folder,
                                                     const win::machine::Personality& personality = {});

// Where a DOS path of the PC lies on the host; a path the PC cannot resolve throws.
std::filesystem::path hostPathOf(win::machine::Machine& pc, std::string_view dosPath);

// Writes a whole file by its DOS path. Missing folders on the way are made one by one, each where the PC resolves
// it.
void writeFile(win::machine::Machine& pc, std::string_view dosPath, std::span<const std::uint8_t> bytes);

} // namespace corvex::test
