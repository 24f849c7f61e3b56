#include "src/setup/dosstub/console.h"

#include "platform/dos/pc.h"

#include <array>
#include <utility>

namespace dosstub {

namespace {

// The PC/AT scan codes of the keys without a character, and the PC-98 codes the installer uses for them.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 12> pcAtKeys{{
    {0x4B00, KeyLeft},
    {0x4D00, KeyRight},
    {0x4800, KeyUp},
    {0x5000, KeyDown},
    {0x4700, KeyHome},
    {0x4F00, KeyEnd},
    {0x4900, KeyRollUp},
    {0x5100, KeyRollDown},
    {0x5200, KeyInsert},
    {0x5300, KeyDelete},
    {0x3B00, KeyF1},
    {0x3D00, KeyF3},
}};

// Waits until the clock's second changes; a clock that never moves ends the wait after a few seconds of ticks.
void waitForNextSecond(dos::Pc& pc)
{
    const int second = pc.clock().second;
    for (int spins = 0; spins < 200 && pc.clock().second == second; ++spins)
        pc.spin();
}

} // namespace

MachineType DetectMachineType(dos::Pc& pc)
{
    waitForNextSecond(pc);
    const auto before = pc.biosDataDword(0x6C);
    waitForNextSecond(pc);
    return pc.biosDataDword(0x6C) == before ? MachineType::Pc98 : MachineType::PcAt;
}

std::uint16_t TranslatePcAtKey(std::uint16_t biosWord)
{
    const std::uint8_t character = biosWord & 0xFF;
    if (character != 0 && character != 0xE0) // 0xE0 marks the grey keys of the extended keyboard
        return character;
    const std::uint16_t scan = biosWord & 0xFF00;
    for (const auto& [atKey, code] : pcAtKeys)
        if (atKey == scan)
            return code;
    return scan;
}

std::uint16_t Console::readKey()
{
    if (type_ == MachineType::Pc98) {
        const std::uint16_t word = pc_.readKeyPc98();
        return (word & 0xFF) ? std::uint16_t(word & 0xFF) : std::uint16_t(word & 0xFF00);
    }
    return TranslatePcAtKey(pc_.readKey());
}

void Console::flushKeys()
{
    pc_.flushKeyboard();
}

std::string Console::bootDrive() const
{
    if ((pc_.dosVersion() & 0xFF) >= 4)
        return std::string(1, char('A' + pc_.bootDrive() - 1)) + ":";
    return type_ == MachineType::Pc98 ? "A:" : "C:";
}

} // namespace dosstub
