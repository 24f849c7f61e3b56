#include "src/spool/despool/record_layout.h"

#include "platform/gdi/ddi.h"

namespace drainer {

using spool::BrushForm;
using spool::RecordType;

namespace {

constexpr std::uint32_t kRgbQuadBytes = 4;
constexpr std::uint32_t kPatternRows = 8;
constexpr std::uint32_t kColourBytes = 4;

template <class Fixed>
Error skipFixed(JournalReader& reader)
{
    return reader.skip(sizeof(Fixed));
}

// A block whose first field is the length of what follows its header: bitmap rows, DIB rows and raw DIBs.
template <class Block>
Error skipLengthBlock(JournalReader& reader)
{
    Block block{};
    if (const auto error = reader.read(block); failed(error))
        return error;
    return reader.skip(block.length);
}

Error skipDib(JournalReader& reader)
{
    spool::JournalRawDib dib{};
    if (const auto error = reader.read(dib); failed(error))
        return error;
    return reader.skip(dib.sizeImage);
}

Error skipText(JournalReader& reader)
{
    spool::JournalText text{};
    if (const auto error = reader.read(text); failed(error))
        return error;
    std::uint32_t bytes = 0;
    // The reader takes the opaque rectangle for either option, as older writers kept ETO_CLIPPED.
    if (text.flags & (win::ETO_OPAQUE | win::ETO_CLIPPED))
        bytes += sizeof(spool::JournalRect);
    if (text.flags & spool::text_flag::BreakData)
        bytes += sizeof(spool::JournalBreakData);
    if (text.count > 0) {
        const auto count = std::uint32_t(text.count);
        bytes += count * ((text.flags & spool::text_flag::WideCodes) ? 2 : 1);
        if (text.flags & spool::text_flag::Widths)
            bytes += count * 2;
    }
    return reader.skip(bytes);
}

template <class Fixed>
Error skipBrushAndRows(JournalReader& reader, Error (*rows)(JournalReader&))
{
    if (const auto error = skipFixed<Fixed>(reader); failed(error))
        return error;
    if (const auto error = skipBrushForm(reader, PenForm::Refused); failed(error))
        return error;
    return rows(reader);
}

} // namespace

Error skipBrushForm(JournalReader& reader, PenForm pen)
{
    std::uint8_t head[2] = {};
    if (const auto error = reader.read(std::span(head)); failed(error))
        return error;
    switch (BrushForm(head[0])) {
    case BrushForm::Solid:
        return reader.skip(kColourBytes);
    case BrushForm::Hollow:
        return Error::None;
    case BrushForm::Hatched:
        return reader.skip(2 * kColourBytes + 2);
    case BrushForm::Pattern: {
        std::uint8_t shape[2] = {}; // bits per pixel, planes
        if (const auto error = reader.read(std::span(shape)); failed(error))
            return error;
        std::uint32_t bytes = std::uint32_t(shape[1]) * kPatternRows * shape[0];
        if (shape[0] == 1 && shape[1] == 1)
            bytes += 2 * kColourBytes; // text and background colour of the call
        return reader.skip(bytes);
    }
    case BrushForm::PenColour:
        return pen == PenForm::Allowed ? reader.skip(kColourBytes) : Error::BadRecord;
    }
    return Error::BadRecord;
}

Error skipRecord(JournalReader& reader, RecordType type)
{
    switch (type) {
    case RecordType::DevMode:
    case RecordType::PassThrough: {
        spool::JournalPassThrough length{};
        if (const auto error = reader.read(length); failed(error))
            return error;
        return reader.skip(length.length);
    }
    case RecordType::PageEnd:
        return Error::None;
    case RecordType::RealizeFont:
        return skipFixed<spool::JournalRealizeFont>(reader);
    case RecordType::GlyphSet:
        return skipFixed<spool::JournalGlyphSet>(reader);
    case RecordType::GlyphBits: {
        spool::JournalGlyphBits bits{};
        if (const auto error = reader.read(bits); failed(error))
            return error;
        return reader.skip(bits.length);
    }
    case RecordType::DeleteFont:
    case RecordType::FreeGlyphSet:
        return skipFixed<spool::JournalId>(reader);
    case RecordType::DeviceText:
    case RecordType::GlyphText:
    case RecordType::GlyphTextAlias:
        return skipText(reader);
    case RecordType::DstBlt:
        return skipFixed<spool::JournalBlt>(reader);
    case RecordType::PatBlt:
        if (const auto error = skipFixed<spool::JournalBlt>(reader); failed(error))
            return error;
        return skipBrushForm(reader, PenForm::Refused);
    case RecordType::SrcBlt:
        return skipBrushAndRows<spool::JournalSrcBlt>(reader, skipLengthBlock<spool::JournalBitmapRows>);
    case RecordType::StretchBlt:
        return skipBrushAndRows<spool::JournalStretchBlt>(reader, skipLengthBlock<spool::JournalBitmapRows>);
    case RecordType::StretchDIB:
        return skipBrushAndRows<spool::JournalStretchDIB>(reader, skipDib);
    case RecordType::SetDIBits:
        if (const auto error = skipFixed<spool::JournalSetDIBits>(reader); failed(error))
            return error;
        return skipDib(reader);
    case RecordType::Output: {
        spool::JournalOutput output{};
        if (const auto error = reader.read(output); failed(error))
            return error;
        if (!spool::rop2NeedsNoBrush(output.rop2))
            if (const auto error = skipBrushForm(reader, PenForm::Allowed); failed(error))
                return error;
        return reader.skip(output.length);
    }
    case RecordType::Pixels: {
        spool::JournalPixels pixels{};
        if (const auto error = reader.read(pixels); failed(error))
            return error;
        return reader.skip(pixels.length);
    }
    case RecordType::ColorTable: {
        spool::JournalColorTable table{};
        if (const auto error = reader.read(table); failed(error))
            return error;
        return reader.skip(std::uint32_t(table.count) * kRgbQuadBytes);
    }
    case RecordType::JobHeader:
    case RecordType::PageStart:
        break;
    }
    return Error::BadRecord;
}

} // namespace drainer
