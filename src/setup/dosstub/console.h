// What the installer needs of the machine it runs on: which family it is, its keyboard with the keys translated to
// one set of codes, and the boot drive.
#pragma once

#include <cstdint>
#include <string>

namespace dos {
class Pc;
}

namespace dosstub {

enum class MachineType { PcAt, Pc98 };

// The key codes the installer works with: those of the PC-98 keyboard; a key with a character is that character.
enum Key : std::uint16_t {
    KeyBackspace = 8,
    KeyEnter = 13,
    KeyEscape = 27,
    KeyRollUp = 0x3600,
    KeyRollDown = 0x3700,
    KeyInsert = 0x3800,
    KeyDelete = 0x3900,
    KeyUp = 0x3A00,
    KeyLeft = 0x3B00,
    KeyRight = 0x3C00,
    KeyDown = 0x3D00,
    KeyHome = 0x3E00,
    KeyEnd = 0x3F00,
    KeyF1 = 0x6200,
    KeyF3 = 0x6400,
};

// A PC-98 keeps no BIOS tick count at 0040:006C, so a count that stands still through a whole second of the
// real-time clock tells the machine apart.
MachineType DetectMachineType(dos::Pc& pc);

class Console {
public:
    Console(dos::Pc& pc, MachineType type) : pc_(pc), type_(type) {}

    MachineType type() const { return type_; }
    // The next key, waiting for it, in the installer's codes.
    std::uint16_t readKey();
    void flushKeys();
    // The names the texts give the keys that accept and cancel.
    std::string acceptKeyName() const { return type_ == MachineType::Pc98 ? "return" : "Enter"; }
    std::string cancelKeyName() const { return type_ == MachineType::Pc98 ? "ESC" : "Esc"; }
    // "C:": the drive DOS 4 and later report, else the family's usual one.
    std::string bootDrive() const;

    dos::Pc& pc() { return pc_; }

private:
    dos::Pc& pc_;
    MachineType type_;
};

// The PC/AT key word's code in the installer's set.
std::uint16_t TranslatePcAtKey(std::uint16_t biosWord);

} // namespace dosstub
