// The printer's command decoder: it reads the byte stream as the printer does and lays the dots on the paper.
//
// It is fed in pieces of any size and parses by lengths, never by scanning for ESC, since raster data holds any byte.
// Every value is turned into 1/14400 inch when it arrives, since units can change within a job. Input it does not
// understand is reported with the byte offset of the command it belongs to, and decoding goes on with the next byte;
// nothing the stream says can make it crash or take more memory than the largest paper it accepts.
//
// Commands it knows: the packet-mode exit, ESC @, the remote mode with its two-letter records, the extended
// ESC ( commands (units, paper size, margins, raster resolution, feeds, positions, and the record-only modes), ESC U,
// ESC r, ESC S, ESC \, ESC 06, both raster commands (ESC i with its colour and bits per dot, ESC . with the selected
// colour), CR, LF and FF.
#pragma once

#include "platform/printer/alignment.h"
#include "platform/printer/sheet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace printer {

// The printer's fixed left margin: dot 0 of a raster at x = 0 lies this far from the paper's left edge.
inline constexpr Position leftMargin = 84 * positionsPerInch / 720;
// The largest paper the printer takes, and the paper it assumes until told.
inline constexpr Position widestPaper = 6840 * positionsPerInch / 720;
inline constexpr Position longestPaper = 31680 * positionsPerInch / 720;
inline constexpr Position defaultPaperWidth = 5952 * positionsPerInch / 720;
inline constexpr Position defaultPaperLength = 8418 * positionsPerInch / 720;
// The finest grid the printer can place dots on.
inline constexpr Position finestPitch = positionsPerInch / 1440;

enum class ReportKind : std::uint8_t {
    UnknownByte,          // a byte outside any command
    UnknownCommand,       // an escape sequence the printer does not know
    MalformedCommand,     // a known command with a wrong length or a value out of range
    CutOff,               // the stream ended inside a command
    PacketCrossesRow,     // compressed raster data ran past the end of a row
    UnknownRemoteCommand, // a well-formed remote record the printer does not know
    PaperTooLarge,        // a paper size beyond the largest paper, cut down to it
    PageNotKept,          // with no page sink, the oldest kept page gave way to a newer one
};

struct Report {
    std::uint64_t offset = 0; // of the command's first byte in the whole stream
    ReportKind kind = ReportKind::UnknownByte;
    std::string what;
};

// A record of the remote mode, as received.
struct RemoteCommand {
    std::string name;
    std::vector<std::uint8_t> parameters;
};

// A ratio of two integers: a unit of so many 1/14400 inch.
struct Unit {
    std::int64_t numerator = positionsPerInch / 360;
    std::int64_t denominator = 1;
    Position of(std::int64_t count) const;
};

// The state that the commands set.
struct PrinterSettings {
    Unit pageUnit;
    Unit verticalUnit;
    Unit horizontalUnit;
    Position paperWidth = defaultPaperWidth;
    Position paperLength = defaultPaperLength;
    Position top = 0;
    Position bottom = defaultPaperLength;
    Position rowSpacing = positionsPerInch / 360; // dv, from the raster resolution
    Position dotSpacing = positionsPerInch / 360; // dh
    Ink selectedInk = Ink::Black;                 // for ESC . rasters
    // Record only: they do not change the image.
    std::optional<Position> pageLength;
    std::optional<std::uint8_t> graphicsMode;
    std::optional<std::uint16_t> colourMode;
    std::optional<std::uint8_t> dotSizeCode;
    std::optional<std::uint8_t> printerWeave;
    std::optional<std::uint8_t> direction;
};

class CommandDecoder {
public:
    explicit CommandDecoder(HeadAlignment& alignment);

    void feed(std::span<const std::uint8_t> bytes);
    // The stream has ended: a command left unfinished is reported. The page in the printer is not delivered.
    void finish();
    // The printer was initialised from its port: as finish(), and the settings are reset. The page stays.
    void interrupt();

    // Finished pages go to the sink when one is set, else the last keptPageLimit of them are kept here, so that
    // a stream of endless pages takes no more memory than that many sheets.
    static constexpr std::size_t keptPageLimit = 32;
    void setPageSink(std::function<void(Sheet&&)> sink) { sink_ = std::move(sink); }
    const std::vector<Sheet>& pages() const { return pages_; }
    std::vector<Sheet> takePages() { return std::move(pages_); }
    int pagesDelivered() const { return pagesDelivered_; }
    // The page being printed, if any ink or feed reached it yet.
    const Sheet* currentSheet() const { return sheet_ ? &*sheet_ : nullptr; }

    // The first reports, at most reportLimit of them, and how many there were in all.
    static constexpr std::size_t reportLimit = 100;
    const std::vector<Report>& reports() const { return reports_; }
    std::uint64_t reportCount() const { return reportCount_; }

    const PrinterSettings& settings() const { return settings_; }
    Position x() const { return x_; }
    Position y() const { return y_; }
    bool inRemoteMode() const { return state_ == State::Remote; }
    const std::vector<RemoteCommand>& remoteCommands() const { return remoteCommands_; }
    std::uint64_t offset() const { return offset_; }

private:
    enum class State : std::uint8_t { Ground, Escape, Collect, PacketExit, Remote, Raster };
    enum class Pending : std::uint8_t {
        ExtendedHeader,
        ExtendedData,
        RasterHeader,
        OldRasterHeader,
        Direction,
        Colour,
        ModeByte,
        RelativeMove,
        RemoteExit,
        RemoteSecondLetter,
        RemoteLength,
        RemoteData,
    };
    // A raster command being read.
    struct Raster {
        std::optional<Ink> ink; // none: the data is read and dropped
        bool compressed = false;
        int bitsPerDot = 1;
        std::int64_t bytesPerRow = 0;
        std::int64_t rows = 0;
        std::int64_t dotsPerRow = 0; // the bits after the last dot of a row are padding
        Position x = 0;              // of dot 0 of row 0, from the paper's left edge
        Position y = 0;
        Position dotSpacing = 0;
        Position rowSpacing = 0;
        // When every dot falls on the sheet's grid: the cell of dot 0 of row 0, and the steps between dots and rows.
        bool onGrid = false;
        std::int64_t firstColumn = 0;
        std::int64_t firstRow = 0;
        std::int64_t columnStep = 0;
        std::int64_t rowStep = 0;
        // Progress.
        std::int64_t row = 0;
        std::int64_t byteInRow = 0;
        int literalLeft = 0; // bytes of a literal packet still to come
        int repeatCount = 0; // a repeat packet's count, waiting for its byte
        bool crossedRow = false;
    };

    void step(std::uint8_t byte);
    void ground(std::uint8_t byte);
    void escape(std::uint8_t byte);
    void remote(std::uint8_t byte);
    void collect(Pending pending, std::size_t count);
    void collected();
    void extended(char letter, std::span<const std::uint8_t> data);
    void remoteRecord(const std::string& name, std::span<const std::uint8_t> data);
    void startRaster(std::optional<Ink> ink, int compression, int bitsPerDot, std::int64_t bytesPerRow,
                     std::int64_t rows, std::int64_t dotsPerRow, Position dotSpacing, Position rowSpacing);
    std::size_t rasterBytes(std::span<const std::uint8_t> bytes);
    void layBytes(std::span<const std::uint8_t> bytes);
    void layRepeated(std::uint8_t value, std::int64_t count);
    void layByte(std::uint8_t value);
    void finishRow();

    void reset();
    void feedPaper(Position distance);
    void deliverPage();
    Sheet& sheet();
    void report(ReportKind kind, std::string what, std::optional<std::uint64_t> at = {});

    HeadAlignment& alignment_;
    PrinterSettings settings_;
    Position x_ = 0; // from the left margin
    Position y_ = 0; // from the paper's top edge

    State state_ = State::Ground;
    Pending pending_ = Pending::ExtendedHeader;
    std::size_t needed_ = 0;
    std::vector<std::uint8_t> params_;
    char extendedLetter_ = 0;
    std::string remoteName_;
    std::size_t literalMatched_ = 0;
    Raster raster_;

    std::uint64_t offset_ = 0;       // of the byte being read
    std::uint64_t commandStart_ = 0; // of the command being read

    std::optional<Sheet> sheet_;
    std::vector<Sheet> pages_;
    int pagesDelivered_ = 0;
    std::function<void(Sheet&&)> sink_;
    std::vector<Report> reports_;
    std::uint64_t reportCount_ = 0;
    std::vector<RemoteCommand> remoteCommands_;
};

} // namespace printer
