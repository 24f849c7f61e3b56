// The drives of the PC. Each is a host folder: the fixed disk lies in the PC's own folder, a floppy or CD drive holds
// whatever disk folder was put in it (or none: not ready), and a network drive maps a folder that another PC may map
// too, by its UNC name.
#pragma once

#include <filesystem>
#include <string>

namespace win::machine {

enum class DriveKind { Floppy, Fixed, Network, CdRom };

struct Drive {
    char letter = 'C';
    DriveKind kind = DriveKind::Fixed;
    std::filesystem::path root; // the host folder; empty for a floppy drive without a disk
    std::string share;          // "\\SERVER\SHARE" for a network drive
    bool readOnly = false;
    bool ready = true;

    bool isReady() const { return ready && !root.empty(); }
    bool isRemovable() const { return kind == DriveKind::Floppy || kind == DriveKind::CdRom; }
};

} // namespace win::machine
