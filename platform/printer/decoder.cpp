/*
 * Turns a stream of printer bytes into printed sheets. A state machine keeps its place between
 * calls to feed, so a command or raster may be split anywhere: single bytes choose a command,
 * collect gathers a known number of parameter bytes, and collected acts on them or asks for more.
 * The settings and the current position shape each raster, whose rows are unpacked and laid as
 * dots on a sheet made at first use. A form feed hands that sheet to the sink or keeps it. Bad
 * input is reported with a stream offset, and decoding goes on.
 */
#include "platform/printer/decoder.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace printer {

namespace {

constexpr std::uint8_t escapeByte = 0x1B;
// What follows ESC 01 in the packet-mode exit; the zero bytes before it are ignored as any zero byte is.
constexpr std::string_view packetExitText = "@NJL 1284.4\n@NJL     \n";
// The explicit length keeps the leading zero byte, at which a plain C string would end.
constexpr std::string_view remoteEntry{"\0REMOTE1", 8};
// Feeds and moves that add up beyond this are held here: no paper is that long.
constexpr Position farthest = longestPaper * 16;
constexpr std::size_t remoteCommandLimit = 1000;

std::uint16_t word(std::span<const std::uint8_t> data, std::size_t at)
{
    // Low byte first: 34 12 gives 0x1234. The caller makes sure that both bytes are inside the
    // data.
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

std::uint32_t doubleWord(std::span<const std::uint8_t> data, std::size_t at)
{
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// A little-endian signed number of two or four bytes.
std::int64_t signedNumber(std::span<const std::uint8_t> data)
{
    // Callers check that the size is 2 or 4. The sign comes from the width: FE FF is -2, while FE
    // FF 00 00 is 65534.
    if (data.size() == 2)
        return static_cast<std::int16_t>(word(data, 0));
    return static_cast<std::int32_t>(doubleWord(data, 0));
}

std::string hex(std::uint8_t byte)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

bool isLetter(std::uint8_t byte)
{
    return byte >= 'A' && byte <= 'Z';
}

// Colour codes: the low nibble the colour, the high nibble the density (1 = light).
std::optional<Ink> inkOfCode(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return Ink::Black;
    case 0x01:
        return Ink::Magenta;
    case 0x02:
        return Ink::Cyan;
    case 0x04:
        return Ink::Yellow;
    case 0x11:
        return Ink::LightMagenta;
    case 0x12:
        return Ink::LightCyan;
    }
    return std::nullopt;
}

Position clampDistance(Position position)
{
    return std::clamp(position, -farthest, farthest);
}

// The sheet's grid follows the units in force when it is made, within what the printer can place.
Position pitchOf(const Unit& unit)
{
    // One unit becomes the pitch, but no coarser than 1/90 inch: a unit of 1/60 inch (240
    // positions) is held to 160.
    return std::clamp(unit.of(1), finestPitch, positionsPerInch / 90);
}

} // namespace

Position Unit::of(std::int64_t count) const
{
    // Rounds to the nearest position, halves away from zero. The sign is handled apart so that
    // equal moves either way cancel: at 14400/1000 positions a count, 1 gives 14 and -1 gives -14.
    const std::int64_t scaled = count * numerator;
    const std::int64_t half = denominator / 2;
    return scaled >= 0 ? (scaled + half) / denominator : -((-scaled + half) / denominator);
}

CommandDecoder::CommandDecoder(HeadAlignment& alignment) : alignment_(alignment) {}

void CommandDecoder::feed(std::span<const std::uint8_t> bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (state_ == State::Raster) {
            const std::size_t used = rasterBytes(bytes.subspan(i));
            i += used;
            offset_ += used;
            continue;
        }
        if (state_ == State::Collect) {
            // Takes no more than the command still lacks; the bytes after it belong to the next
            // state.
            const std::size_t take = std::min(needed_ - params_.size(), bytes.size() - i);
            params_.insert(params_.end(), bytes.begin() + i, bytes.begin() + i + take);
            i += take;
            offset_ += take;
            // offset_ is already past the last parameter byte when collected runs, whereas in step
            // it still points at the byte in hand.
            if (params_.size() == needed_)
                collected();
            continue;
        }
        step(bytes[i]);
        ++i;
        ++offset_;
    }
}

void CommandDecoder::finish()
{
    // Remote mode between two records is a complete state, so ending there is not reported. A
    // sheet without its form feed stays undelivered.
    if (state_ != State::Ground && state_ != State::Remote)
        report(ReportKind::CutOff, "the stream ends inside a command");
    state_ = State::Ground;
}

void CommandDecoder::interrupt()
{
    // finish comes first so that a command cut short is reported before the settings go back to
    // their defaults.
    finish();
    reset();
}

void CommandDecoder::step(std::uint8_t byte)
{
    switch (state_) {
    case State::Ground:
        ground(byte);
        break;
    case State::Escape:
        escape(byte);
        break;
    case State::Remote:
        remote(byte);
        break;
    case State::PacketExit:
        if (byte == static_cast<std::uint8_t>(packetExitText[literalMatched_])) {
            if (++literalMatched_ == packetExitText.size())
                state_ = State::Ground;
            break;
        }
        // The byte that broke the match may itself start a command, so it is read again from the
        // ground state; the bytes matched before it are dropped.
        report(ReportKind::MalformedCommand, "packet-mode exit with a wrong text");
        state_ = State::Ground;
        ground(byte);
        break;
    case State::Collect:
    case State::Raster:
        break; // fed in bulk by feed()
    }
}

void CommandDecoder::ground(std::uint8_t byte)
{
    switch (byte) {
    case 0x00:
    case 0x0A: // the driver sends a line feed only before a form feed
        break;
    case 0x0D:
        x_ = 0;
        break;
    case 0x0C:
        deliverPage();
        break;
    case escapeByte:
        // offset_ is still that of the ESC, so later reports on this command point to its first
        // byte.
        commandStart_ = offset_;
        state_ = State::Escape;
        break;
    default:
        // Passes its own offset, because commandStart_ still belongs to an earlier command.
        report(ReportKind::UnknownByte, "byte " + hex(byte) + " outside a command", offset_);
    }
}

void CommandDecoder::escape(std::uint8_t byte)
{
    // Set first because collect and the packet exit replace it; a command without parameters, or
    // an unknown one, thus ends in the ground state.
    state_ = State::Ground;
    switch (byte) {
    case '@':
        reset();
        break;
    case '(':
        // The letter and a two-byte data length; the data is collected in a second round.
        collect(Pending::ExtendedHeader, 3);
        break;
    case 'i':
        // Colour, compression, bits per dot, then bytes per row and row count as two bytes each.
        collect(Pending::RasterHeader, 7);
        break;
    case '.':
        // Compression, row spacing, dot spacing, row count, then the number of dots as two bytes.
        collect(Pending::OldRasterHeader, 6);
        break;
    case 'U':
        collect(Pending::Direction, 1);
        break;
    case 'r':
        collect(Pending::Colour, 1);
        break;
    case 'S':
        collect(Pending::ModeByte, 1);
        break;
    case '\\':
        collect(Pending::RelativeMove, 2);
        break;
    case 0x00:
        collect(Pending::RemoteExit, 2);
        break;
    case 0x01:
        literalMatched_ = 0;
        state_ = State::PacketExit;
        break;
    case 0x06:
        break; // end of an interleaved pass
    default:
        report(ReportKind::UnknownCommand, "ESC " + hex(byte));
    }
}

void CommandDecoder::remote(std::uint8_t byte)
{
    if (!isLetter(byte)) {
        // Anything that is not a record ends the remote mode and is read as a command.
        state_ = State::Ground;
        ground(byte);
        return;
    }
    // A record is two letters, a two-byte length and its data. Each part is collected in turn, and
    // the state goes back to Remote once the data is in.
    commandStart_ = offset_;
    remoteName_.assign(1, static_cast<char>(byte));
    collect(Pending::RemoteSecondLetter, 1);
}

void CommandDecoder::collect(Pending pending, std::size_t count)
{
    pending_ = pending;
    needed_ = count;
    params_.clear();
    state_ = State::Collect;
    // With no data to wait for, the command must finish now; otherwise it would hang until the
    // next byte, and at the end of the stream be reported as cut off.
    if (count == 0)
        collected();
}

void CommandDecoder::collected()
{
    // This is a view of params_, which collect clears, so a case must read what it needs before it
    // collects again.
    const std::span<const std::uint8_t> p = params_;
    // Set before the cases run, so that one that starts another collection, a raster or remote
    // mode can override it.
    state_ = State::Ground;
    switch (pending_) {
    case Pending::ExtendedHeader:
        extendedLetter_ = static_cast<char>(p[0]);
        collect(Pending::ExtendedData, word(p, 1));
        break;
    case Pending::ExtendedData:
        extended(extendedLetter_, p);
        break;
    case Pending::RasterHeader: {
        // An unknown colour leaves the ink empty. The raster is started all the same, so that its
        // data is read past and not taken for commands.
        const auto ink = inkOfCode(p[0]);
        if (!ink)
            report(ReportKind::MalformedCommand, "raster of unknown colour " + hex(p[0]));
        if (p[2] != 1 && p[2] != 2) {
            report(ReportKind::MalformedCommand, "raster of " + std::to_string(p[2]) + " bits a dot");
            // The row length in bytes is known whatever the depth, so the data can be skipped;
            // without an ink, the depth given here is not used.
            startRaster(std::nullopt, p[1], 1, word(p, 3), word(p, 5), 0, 0, 0);
            break;
        }
        // The dots follow from the bytes: 90 bytes a row at 2 bits make 360 dots.
        startRaster(ink, p[1], p[2], word(p, 3), word(p, 5), word(p, 3) * 8 / p[2], settings_.dotSpacing,
                    settings_.rowSpacing);
        break;
    }
    case Pending::OldRasterHeader: {
        // Densities are in 1/3600 inch; the count is of dots, one bit each.
        const std::int64_t dots = word(p, 4);
        const Position perDensity = positionsPerInch / 3600;
        // The row is rounded up to whole bytes: 13 dots take 2 bytes, and layByte ignores the 3
        // spare bits. A density byte of 10 makes 40 positions, 1/360 inch.
        startRaster(settings_.selectedInk, p[0], 1, (dots + 7) / 8, p[3], dots, p[2] * perDensity, p[1] * perDensity);
        break;
    }
    case Pending::Direction:
        settings_.direction = p[0];
        break;
    case Pending::Colour: {
        if (const auto ink = inkOfCode(p[0]))
            settings_.selectedInk = *ink;
        else
            report(ReportKind::MalformedCommand, "ESC r with unknown colour " + hex(p[0]));
        break;
    }
    case Pending::ModeByte:
        break; // the alignment utility's ESC S prints nothing
    case Pending::RelativeMove:
        // The count is signed: FF FF moves one unit to the left.
        x_ = clampDistance(x_ + settings_.horizontalUnit.of(static_cast<std::int16_t>(word(p, 0))));
        break;
    case Pending::RemoteExit:
        if (p[0] != 0 || p[1] != 0)
            report(ReportKind::MalformedCommand, "ESC 00 not followed by two zero bytes");
        break;
    case Pending::RemoteSecondLetter:
        if (!isLetter(p[0])) {
            // Not a record after all: both bytes are read outside the remote mode.
            // offset_ is already past the second byte.
            const std::uint8_t second = p[0];
            const std::uint64_t after = offset_;
            // Set back for each byte so that a report names that byte's own place, then restored
            // because feed has counted both. Bytes at 100 and 101 arrive here with offset_ at 102.
            offset_ = after - 2;
            ground(static_cast<std::uint8_t>(remoteName_[0]));
            offset_ = after - 1;
            step(second);
            offset_ = after;
            break;
        }
        remoteName_.push_back(static_cast<char>(p[0]));
        collect(Pending::RemoteLength, 2);
        break;
    case Pending::RemoteLength:
        collect(Pending::RemoteData, word(p, 0));
        break;
    case Pending::RemoteData:
        // A record that is refused or unknown leaves the remote mode in force too.
        state_ = State::Remote;
        remoteRecord(remoteName_, p);
        break;
    }
}

void CommandDecoder::extended(char letter, std::span<const std::uint8_t> data)
{
    // Checks the data length against those the letter takes. The data has been read in full by
    // now, so a wrong length loses this one command and the stream stays in step.
    const auto sized = [&](std::initializer_list<std::size_t> lengths) {
        if (std::find(lengths.begin(), lengths.end(), data.size()) != lengths.end())
            return true;
        report(ReportKind::MalformedCommand,
               std::string("ESC ( ") + letter + " with " + std::to_string(data.size()) + " parameter bytes");
        return false;
    };
    switch (letter) {
    case 'R':
        if (!sized({8}))
            return;
        // The size check above matters here: the comparison runs over data's length, and
        // remoteEntry has just 8 bytes.
        if (!std::equal(data.begin(), data.end(), remoteEntry.begin()))
            report(ReportKind::MalformedCommand, "remote-mode entry with a wrong name");
        else
            state_ = State::Remote;
        return;
    case 'U': {
        if (!sized({5}))
            return;
        const std::int64_t base = word(data, 3);
        // A zero base would make Unit::of divide by zero, and a zero factor would turn its
        // distances into 0. The earlier units stay in force.
        if (base == 0 || data[0] == 0 || data[1] == 0 || data[2] == 0) {
            report(ReportKind::MalformedCommand, "ESC ( U with a zero unit");
            return;
        }
        // Factors 4, 1 and 2 over a base of 1440 give a page unit of 40 positions (1/360 inch), a
        // vertical one of 10 and a horizontal one of 20.
        settings_.pageUnit = {positionsPerInch * data[0], base};
        settings_.verticalUnit = {positionsPerInch * data[1], base};
        settings_.horizontalUnit = {positionsPerInch * data[2], base};
        return;
    }
    case 'S': {
        if (!sized({8}))
            return;
        // Measured in the page unit in force now, so the units must be set before the size. A
        // sheet already begun keeps the size it was made with.
        Position width = settings_.pageUnit.of(doubleWord(data, 0));
        Position length = settings_.pageUnit.of(doubleWord(data, 4));
        if (width <= 0 || length <= 0) {
            report(ReportKind::MalformedCommand, "ESC ( S with an empty paper");
            return;
        }
        if (width > widestPaper || length > longestPaper) {
            report(ReportKind::PaperTooLarge, "paper beyond the largest the printer takes");
            width = std::min(width, widestPaper);
            length = std::min(length, longestPaper);
        }
        settings_.paperWidth = width;
        settings_.paperLength = length;
        return;
    }
    case 'c':
        if (!sized({8}))
            return;
        settings_.top = clampDistance(settings_.pageUnit.of(doubleWord(data, 0)));
        settings_.bottom = clampDistance(settings_.pageUnit.of(doubleWord(data, 4)));
        // The vertical position jumps to the new top at once; deliverPage returns to it for the
        // next page.
        y_ = settings_.top;
        return;
    case 'C':
        if (sized({2, 4}))
            settings_.pageLength = settings_.pageUnit.of(data.size() == 2 ? word(data, 0) : doubleWord(data, 0));
        return;
    case 'D': {
        if (!sized({4}))
            return;
        const std::int64_t base = word(data, 0);
        if (base == 0 || data[2] == 0 || data[3] == 0) {
            report(ReportKind::MalformedCommand, "ESC ( D with a zero spacing");
            return;
        }
        // A base of 14400 and a factor of 40 give a spacing of 40 positions, 1/360 inch.
        settings_.rowSpacing = Unit{positionsPerInch * data[2], base}.of(1);
        settings_.dotSpacing = Unit{positionsPerInch * data[3], base}.of(1);
        return;
    }
    case 'v':
        if (sized({2, 4}))
            feedPaper(settings_.verticalUnit.of(signedNumber(data)));
        return;
    case '$':
        // An absolute place, counted from the left margin, which is added when something is drawn.
        if (sized({4}))
            x_ = clampDistance(settings_.horizontalUnit.of(signedNumber(data)));
        return;
    case '\\': {
        if (!sized({4}))
            return;
        const std::int64_t base = word(data, 0);
        if (base == 0) {
            report(ReportKind::MalformedCommand, "ESC ( \\ with a zero unit");
            return;
        }
        // The unit comes with the command and leaves horizontalUnit alone: a base of 1440 and a
        // count of -3 move 30 positions to the left.
        x_ = clampDistance(x_ + Unit{positionsPerInch, base}.of(static_cast<std::int16_t>(word(data, 2))));
        return;
    }
    case 'r':
        if (!sized({2}))
            return;
        // Density and colour arrive as two bytes and are joined into one code: 1 and 2 make 0x12,
        // light cyan.
        if (const auto ink = inkOfCode(static_cast<std::uint8_t>(data[0] << 4 | data[1])))
            settings_.selectedInk = *ink;
        else
            report(ReportKind::MalformedCommand, "ESC ( r with unknown colour");
        return;
    case 'G':
        if (sized({1}))
            settings_.graphicsMode = data[0];
        return;
    case 'K':
        if (sized({2}))
            settings_.colourMode = word(data, 0);
        return;
    case 'e':
        // The dot size, and the head's horizontal phase in 1/1440 inch: a printer weave that takes no position
        // commands moves each pass by it, with the pass's offset stored in its lines.
        if (!sized({2}))
            return;
        settings_.dotSizeCode = data[1];
        // Replaces the horizontal position rather than adding to it: a byte of 8 puts it at 80.
        x_ = Unit{positionsPerInch, 1440}.of(data[0]);
        return;
    case 'i':
        if (sized({1}))
            settings_.printerWeave = data[0];
        return;
    }
    report(ReportKind::UnknownCommand, "ESC ( " + hex(static_cast<std::uint8_t>(letter)));
}

void CommandDecoder::remoteRecord(const std::string& name, std::span<const std::uint8_t> data)
{
    // Kept before the record is judged, so the list also shows refused and unknown ones. Past the
    // limit, records are still carried out but not listed.
    if (remoteCommands_.size() < remoteCommandLimit)
        remoteCommands_.push_back({name, {data.begin(), data.end()}});

    // Settings the simulated head does not model, and a head cleaning, which prints nothing.
    if (name == "PM" || name == "SN" || name == "CH")
        return;
    if (name == "SV") {
        alignment_.save();
        return;
    }
    if (name == "LD") {
        alignment_.load();
        return;
    }
    if (name == "DT" || name == "DA") {
        const std::size_t length = name == "DT" ? 3 : 4;
        // A wrong length and an index outside the table both end as a null item, so past the check
        // below data[1], and data[3] in the four-byte form, can be read.
        AlignmentItem* item = data.size() == length ? alignment_.item(data[1]) : nullptr;
        if (!item) {
            report(ReportKind::MalformedCommand, name + " for no calibration item");
            return;
        }
        if (name == "DT") {
            // The position moves down by the height just drawn, so that items printed one after
            // another stand below each other.
            if (item->patternCount > 0)
                y_ = clampDistance(y_ + alignment_.drawPatterns(data[1], sheet(), leftMargin + x_, y_));
            return;
        }
        // Patterns count from 1. An accepted number is in use at once, but a load brings back the
        // saved one unless SV has stored it.
        if (data[3] < 1 || data[3] > item->patternCount) {
            report(ReportKind::MalformedCommand, "DA with pattern " + std::to_string(data[3]));
            return;
        }
        item->working = data[3];
        return;
    }
    report(ReportKind::UnknownRemoteCommand, "remote command " + name);
}

void CommandDecoder::startRaster(std::optional<Ink> ink, int compression, int bitsPerDot, std::int64_t bytesPerRow,
                                 std::int64_t rows, std::int64_t dotsPerRow, Position dotSpacing, Position rowSpacing)
{
    if (compression != 0 && compression != 1) {
        // Without knowing the coding, the length of the data is unknown: what follows is read as commands.
        report(ReportKind::MalformedCommand, "raster with compression " + std::to_string(compression));
        return;
    }
    raster_ = Raster{};
    raster_.ink = ink;
    raster_.compressed = compression == 1;
    raster_.bitsPerDot = bitsPerDot;
    raster_.bytesPerRow = bytesPerRow;
    raster_.rows = rows;
    raster_.dotsPerRow = dotsPerRow;
    raster_.x = leftMargin + x_;
    raster_.y = y_;
    raster_.dotSpacing = dotSpacing;
    raster_.rowSpacing = rowSpacing;
    // An empty raster has no data, so the state stays Ground and the next byte is read as a
    // command.
    if (bytesPerRow <= 0 || rows <= 0)
        return;
    state_ = State::Raster;
    // A raster without ink makes no sheet, so skipping it does not begin a page.
    if (ink) {
        const Pitch pitch = sheet().pitch();
        // When the start and both spacings are whole cells, dots can be placed by cell number;
        // otherwise layByte passes exact positions and the quotients below go unused. On a pitch
        // of 40, a spacing of 80 is a step of 2, and a spacing of 50 is off the grid.
        raster_.onGrid = raster_.x % pitch.horizontal == 0 && raster_.y % pitch.vertical == 0 &&
                         dotSpacing % pitch.horizontal == 0 && rowSpacing % pitch.vertical == 0;
        raster_.firstColumn = raster_.x / pitch.horizontal;
        raster_.firstRow = raster_.y / pitch.vertical;
        raster_.columnStep = dotSpacing / pitch.horizontal;
        raster_.rowStep = rowSpacing / pitch.vertical;
    }
}

// Unpacks as much raster data as has come and returns the number of bytes used, which is less than
// given when the raster ends first. Compressed data is a series of packets, each a header byte and
// then either literal bytes or one byte to repeat. What remains of a packet is kept in raster_, so
// a call may end in the middle of one.
std::size_t CommandDecoder::rasterBytes(std::span<const std::uint8_t> bytes)
{
    Raster& r = raster_;
    std::size_t used = 0;
    while (used < bytes.size() && state_ == State::Raster) {
        const std::int64_t room = r.bytesPerRow - r.byteInRow;
        const std::size_t left = bytes.size() - used;
        if (!r.compressed) {
            const auto take = static_cast<std::size_t>(std::min<std::int64_t>(room, left));
            layBytes(bytes.subspan(used, take));
            used += take;
        } else if (r.literalLeft > 0) {
            const auto take = std::min<std::size_t>(r.literalLeft, left);
            // Bytes beyond the row are consumed but not laid: with room for 3 and a packet of 5, 3
            // are laid and 2 skipped. crossedRow limits the report to one a raster.
            const auto kept = static_cast<std::size_t>(std::min<std::int64_t>(take, room));
            layBytes(bytes.subspan(used, kept));
            if (kept < take && !r.crossedRow) {
                r.crossedRow = true;
                report(ReportKind::PacketCrossesRow, "literal packet runs past its row");
            }
            r.literalLeft -= static_cast<int>(take);
            used += take;
        } else if (r.repeatCount > 0) {
            // A repeat is cut at the row's end in the same way; its one data byte is used up
            // whatever the count.
            const std::int64_t kept = std::min<std::int64_t>(r.repeatCount, room);
            layRepeated(bytes[used], kept);
            if (kept < r.repeatCount && !r.crossedRow) {
                r.crossedRow = true;
                report(ReportKind::PacketCrossesRow, "repeat packet runs past its row");
            }
            r.repeatCount = 0;
            ++used;
        } else {
            const std::uint8_t header = bytes[used++];
            // Header 2 announces 3 literal bytes, and 254 repeats the next byte 3 times. 128 sets
            // neither count, so the byte after it is read as a header.
            if (header < 128)
                r.literalLeft = header + 1;
            else if (header > 128)
                r.repeatCount = 257 - header;
        }
        // A full row waits until its packet is used up; otherwise the packet's leftover bytes
        // would be read as headers of the next row.
        if (r.byteInRow == r.bytesPerRow && r.literalLeft == 0 && r.repeatCount == 0)
            finishRow();
    }
    return used;
}

void CommandDecoder::finishRow()
{
    raster_.byteInRow = 0;
    // The change of state ends the loop in rasterBytes, which leaves the bytes after the last row
    // to feed.
    if (++raster_.row == raster_.rows)
        state_ = State::Ground;
}

void CommandDecoder::layBytes(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t value : bytes) {
        // A zero byte holds no dots but must still be counted, since layByte works out its column
        // from byteInRow.
        if (value != 0)
            layByte(value);
        ++raster_.byteInRow;
    }
}

void CommandDecoder::layRepeated(std::uint8_t value, std::int64_t count)
{
    // A blank run moves ahead in one step; the caller has already cut the count to the row.
    if (value == 0) {
        raster_.byteInRow += count;
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        layByte(value);
        ++raster_.byteInRow;
    }
}

void CommandDecoder::layByte(std::uint8_t value)
{
    const Raster& r = raster_;
    // Comes before sheet(), which would make a sheet for a raster that prints nothing.
    if (!r.ink)
        return;
    Sheet& paper = sheet();
    const int dotsPerByte = 8 / r.bitsPerDot;
    const int mask = (1 << r.bitsPerDot) - 1;
    const std::int64_t firstDot = r.byteInRow * dotsPerByte;
    for (int i = 0; i < dotsPerByte; ++i) {
        // The first dot is in the high bits.
        const int code = (value >> (8 - r.bitsPerDot * (i + 1))) & mask;
        const std::int64_t dot = firstDot + i;
        // Dots at or past dotsPerRow are the padding of the row's last byte.
        if (code == 0 || dot >= r.dotsPerRow)
            continue;
        const Drop drop = r.bitsPerDot == 1 ? Drop::Normal : static_cast<Drop>(code);
        if (r.onGrid)
            paper.layInCell(*r.ink, r.firstRow + r.row * r.rowStep, r.firstColumn + dot * r.columnStep, drop);
        else
            paper.lay(*r.ink, r.x + dot * r.dotSpacing, r.y + r.row * r.rowSpacing, drop);
    }
}

// The vertical position, the sheet in progress and the pages already kept are left as they are.
void CommandDecoder::reset()
{
    settings_ = PrinterSettings{};
    x_ = 0;
}

void CommandDecoder::feedPaper(Position distance)
{
    // The count belongs to the sheet, so a backward feed makes one if none has been begun.
    if (distance < 0)
        ++sheet().counts.backwardFeeds;
    y_ = clampDistance(y_ + distance);
}

void CommandDecoder::deliverPage()
{
    // sheet() makes a blank sheet when nothing was printed, so a form feed alone still delivers a
    // page. The emptied one is then dropped, and the next use makes a new one.
    Sheet page = std::move(sheet());
    sheet_.reset();
    ++pagesDelivered_;
    if (sink_) {
        sink_(std::move(page));
    } else {
        // The oldest page gives way to the new one. pagesDelivered_ already counts the new page:
        // were the limit 5, the sixth page would push out page 1 (6 - 5).
        if (pages_.size() == keptPageLimit) {
            pages_.erase(pages_.begin());
            report(ReportKind::PageNotKept,
                   "page " + std::to_string(pagesDelivered_ - keptPageLimit) +
                       " not kept: no page sink takes the pages",
                   offset_);
        }
        pages_.push_back(std::move(page));
    }
    x_ = 0;
    y_ = settings_.top;
}

Sheet& CommandDecoder::sheet()
{
    // Paper size and grid are fixed here, at first use; commands that change them later on the
    // page take effect with the next sheet.
    if (!sheet_)
        sheet_.emplace(settings_.paperWidth, settings_.paperLength,
                       Pitch{pitchOf(settings_.horizontalUnit), pitchOf(settings_.verticalUnit)});
    return *sheet_;
}

void CommandDecoder::report(ReportKind kind, std::string what, std::optional<std::uint64_t> at)
{
    // Counts each report but stores the first reportLimit of them, so a badly damaged stream
    // cannot fill memory. Without an offset of its own, a report carries the start of the latest
    // command.
    ++reportCount_;
    if (reports_.size() < reportLimit)
        reports_.push_back({at.value_or(commandStart_), kind, std::move(what)});
}

} // namespace printer
