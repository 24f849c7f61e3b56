// A program-information file (.PIF): how a DOS program or batch file is started, kept beside it. The task service
// starts the command line that the file names; the Windows 95 PIF manager (platform/pifmgr) reads and writes its
// property groups. Every field is stored as it stands, texts zero-ended in their fields.
#pragma once

#include <cstdint>

namespace win::kernel {

#pragma pack(push, 1)
// Group 1: the program.
struct PifProgram {
    std::uint16_t flags;
    std::uint16_t initialFlags;
    char title[30];
    char commandLine[128];
    char workingDirectory[64];
    std::uint16_t hotKey;
    char iconFile[80];
    std::uint16_t iconIndex;
    std::uint32_t enhancedModeFlags;
    std::uint32_t realModeFlags;
    char otherFile[80];
    char pifFile[260];
};
static_assert(sizeof(PifProgram) == 658);

// Group 9: the window the program starts in.
struct PifWindow {
    std::uint16_t flags;
    std::uint16_t restoreFlags;
    std::uint16_t cells[8];
    std::uint16_t showCommand; // byte 20
    std::uint16_t position[7];
    std::uint16_t reserved;
};
static_assert(sizeof(PifWindow) == 38);

// Group 10: the DOS environment.
struct PifEnvironment {
    std::uint16_t flags;
    std::uint16_t initialFlags;
    char batchFile[80]; // run before the program
    std::uint16_t environmentSize;
    std::uint16_t dpmiMemory;
};
static_assert(sizeof(PifEnvironment) == 88);

struct PifFileImage {
    char magic[4]; // kPifMagic
    PifProgram program;
    PifWindow window;
    PifEnvironment environment;
};
static_assert(sizeof(PifFileImage) == 788);
#pragma pack(pop)

inline constexpr char kPifMagic[4] = {'P', 'I', 'F', '4'};

bool isProgramInformationFile(const char* program);

} // namespace win::kernel
