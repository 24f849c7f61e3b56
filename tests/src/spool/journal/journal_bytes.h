// Journals as a test expects them, written field by field, and the job fixture that records them.
#pragma once

#include "src/spool/journal/job.h"
#include "tests/src/spool/journal/spoolrec_fixture.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace spoolrec::test {

using Bytes = std::vector<std::uint8_t>;

// Writes an expected journal by hand, field by field.
struct Expected {
    Bytes bytes;
    Expected& u8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Expected& u16(std::uint16_t v) { return u8(std::uint8_t(v)).u8(std::uint8_t(v >> 8)); }
    Expected& u32(std::uint32_t v) { return u16(std::uint16_t(v)).u16(std::uint16_t(v >> 16)); }
    Expected& text(std::string_view t)
    {
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    Expected& raw(const Bytes& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // A page header with nothing drawn and no colour analysis.
    Expected& pageHeader(std::uint16_t number, std::uint32_t length, std::uint16_t passThrough, std::uint16_t copies)
    {
        u16(number).u32(length).u16(0).u16(0).u16(32767).u16(32767).u16(0).u16(0);
        return u16(passThrough).u16(copies).u16(0).u16(0).u16(0);
    }
};

// A device mode of the 3.1 form with four private bytes.
struct DeviceMode {
    win::DEVMODE mode{};
    explicit DeviceMode(std::int16_t copies, std::uint8_t marker)
    {
        std::memcpy(mode.dmDeviceName, "Corvex 5290", 12);
        mode.dmSize = win::DEVMODE_31_SIZE;
        mode.dmDriverExtra = 4;
        mode.dmCopies = copies;
        mode.dmFormName[0] = char(marker); // within the private part's four bytes
    }
    Bytes bytes() const
    {
        const auto* first = reinterpret_cast<const std::uint8_t*>(&mode);
        return Bytes(first, first + 72);
    }
};

inline Bytes passThroughBuffer(const Bytes& data)
{
    Bytes buffer{std::uint8_t(data.size()), std::uint8_t(data.size() >> 8)};
    buffer.insert(buffer.end(), data.begin(), data.end());
    return buffer;
}

inline Bytes pattern(std::size_t size, std::uint8_t seed)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = std::uint8_t(seed + i * 7 + (i >> 9));
    return data;
}

class Journal : public SpoolrecTest {
protected:
    JournalContext* open()
    {
        JournalContext* context = nullptr;
        EXPECT_EQ(journalOpen(&context, "C:\\WINDOWS\\SYSTEM\\inkdrv.drv", "Corvex 5290", "lpt1:"), Good);
        return context;
    }
    Bytes journal()
    {
        const auto text = readFile(manager.journalPath);
        return text ? Bytes(text->begin(), text->end()) : Bytes{};
    }
    // The job header of the jobs below, up to the end of its device mode.
    Expected jobHeader(std::uint16_t pages, const DeviceMode& mode)
    {
        Expected e;
        e.u8(0).u16(pages).u16(3).u16(6).u16(11).u16(5).u16(5).u16(4).u16(72).u16(0);
        e.text("INKDRV").text("Corvex 5290").text("LPT1:").text("LPT1:").text("Memo").raw(mode.bytes());
        return e;
    }
};

} // namespace spoolrec::test
