/*
 * Parses a text table in one forward pass and picks the row whose printing conditions equal a
 * query. The rows come before the name lists that give their method, medium and black mode a code,
 * so selectIndexRow first copies the rows into a locked block, then reads the three lists, and
 * only then compares. One TableReader carries the position through the version line, the rows and
 * the lists, so these reads must keep the order of the text. Nothing in the result points into the
 * text or the row block.
 */
#include "src/tone/index_table.h"

#include "src/tone/memory.h"

#include <array>
#include <cstring>
#include <string_view>

namespace tone {
namespace {

constexpr int kMaxRows = 200;
constexpr int kLineFields = 33; // the longest line: a first code and 32 medium names

// The table's text, one line at a time, each cut into fields.
class TableReader {
public:
    explicit TableReader(const BYTE* text) : text_(reinterpret_cast<const char*>(text)) {}

    bool atEnd() const { return isEndOfText(*text_); }

    // The fields of the next line; false at the end of the text.
    bool nextLine(std::array<std::string_view, kLineFields>& fields, int& count)
    {
        if (atEnd())
            return false;
        count = 0;
        // Cleared so that a short line leaves empty fields: the row code reads f[0] to f[8]
        // without looking at the count, and an empty field becomes 0 or an empty name.
        fields = {};
        const char* p = text_;
        while (!isEndOfLine(*p)) {
            while (*p == ' ' || *p == '\t')
                ++p;
            const char* begin = p;
            while (!isEndOfLine(*p) && *p != ' ' && *p != '\t')
                ++p;
            // Fields past kLineFields are dropped, yet the scan runs on, so the next call starts
            // at a new line and not in the middle of this one.
            if (p > begin && count < kLineFields)
                fields[count++] = {begin, static_cast<std::size_t>(p - begin)};
        }
        // CR LF has to count as one ending, or an empty line would seem to follow and readVersion
        // would skip that in place of the second line. At NUL or 0x1A the position stays put, so
        // atEnd holds on the next call.
        if (*p == '\r' && p[1] == '\n')
            p += 2;
        else if (*p == '\r' || *p == '\n')
            ++p;
        text_ = p;
        return true;
    }

    // The rest of the current line, from after "//" in the first line.
    const char* position() const { return text_; }
    void skipTo(const char* p) { text_ = p; }

private:
    static bool isEndOfText(char c) { return c == '\0' || c == '\x1A'; }
    static bool isEndOfLine(char c) { return isEndOfText(c) || c == '\r' || c == '\n'; }
    const char* text_;
};

// Digits are read one by one; a '-' anywhere makes the number negative.
SHORT number(std::string_view field)
{
    // Other characters are passed over and an empty field gives 0: "360dpi" gives 360 and "12-3"
    // gives -123.
    int value = 0;
    bool negative = false;
    for (char c : field) {
        if (c == '-')
            negative = true;
        else if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    }
    return static_cast<SHORT>(negative ? -value : value);
}

template <std::size_t N>
struct Name {
    char text[N + 1]{};
    void set(std::string_view field)
    {
        // Cut to N characters, leaving room for the NUL. Medium and black-mode names are cut to 11
        // both in the rows and in the lists, so longer names still match, by their first 11
        // characters.
        const std::size_t n = std::min(field.size(), N);
        std::memcpy(text, field.data(), n);
        text[n] = '\0';
    }
    std::string_view view() const { return text; }
};

struct ParsedRow {
    SHORT lutId, firstHalftoneId, x, y, key, bits;
    Name<13> method;
    Name<11> medium;
    Name<11> blackMode;
};

template <std::size_t Capacity>
struct NameList {
    std::array<Name<11>, Capacity> names{};
    int count = 0;
    // Stays 0 for methods and black modes, whose codes are then plain positions in their line;
    // only the media line can set it.
    int firstCode = 0;
    void read(const std::array<std::string_view, kLineFields>& fields, int fieldCount)
    {
        for (int i = 0; i < fieldCount && count < static_cast<int>(Capacity); ++i)
            names[count++].set(fields[i]);
    }
    // The code of a row's name; the last match wins, no match gives 0.
    int code(std::string_view name) const
    {
        int result = 0;
        for (int i = 0; i < count; ++i)
            if (names[i].view() == name)
                result = firstCode + i;
        return result;
    }
};

bool isNumber(std::string_view field)
{
    return !field.empty() && ((field[0] >= '0' && field[0] <= '9') || field[0] == '-');
}

struct Lines {
    std::array<std::string_view, kLineFields> fields;
    int count = 0;
};

WORD readVersion(TableReader& reader)
{
    const char* p = reader.position();
    while (*p && *p != '\x1A' && !(p[0] == '/' && p[1] == '/'))
        ++p;
    // Without a "//" the reader is left at the end of the text, so no rows are read and the
    // selection ends as NoRow.
    if (!*p || *p == '\x1A') {
        reader.skipTo(p);
        return 200;
    }
    p += 2;
    WORD version = 200;
    if (*p == '3') {
        const char* end = p;
        while (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n' && *end != '\x1A')
            ++end;
        version = static_cast<WORD>(number({p, static_cast<std::size_t>(end - p)}));
    }
    reader.skipTo(p);
    Lines ignored;
    reader.nextLine(ignored.fields, ignored.count); // the rest of the version's line
    reader.nextLine(ignored.fields, ignored.count); // and the whole next line
    return version;
}

} // namespace

IndexSelection selectIndexRow(const BYTE* text, const IndexQuery& query)
{
    IndexSelection selection;
    auto* rows = static_cast<ParsedRow*>(memory::allocate(sizeof(ParsedRow) * kMaxRows, true));
    if (!rows || !memory::lock(rows)) {
        memory::release(rows);
        selection.result = IndexResult::NoMemory;
        return selection;
    }

    TableReader reader(text);
    selection.version = readVersion(reader);
    int rowCount = 0;
    Lines line;
    while (reader.nextLine(line.fields, line.count)) {
        if (line.count == 0)
            continue;
        if (line.fields[0].starts_with('/'))
            break;
        // Reading goes on so that the reader still arrives at the '/' line and the name lists
        // behind it.
        if (rowCount == kMaxRows)
            continue; // beyond the format; such rows are not read
        ParsedRow& row = rows[rowCount++];
        const auto& f = line.fields;
        row.lutId = number(f[0]);
        row.firstHalftoneId = number(f[1]);
        row.method.set(f[2]);
        row.medium.set(f[3]);
        row.x = number(f[4]);
        row.y = number(f[5]);
        row.blackMode.set(f[6]);
        row.key = number(f[7]);
        row.bits = number(f[8]);
    }

    NameList<12> methods;
    NameList<32> media;
    NameList<12> blackModes;
    auto nextNonEmpty = [&](Lines& l) {
        while (reader.nextLine(l.fields, l.count))
            if (l.count > 0)
                return true;
        return false;
    };
    if (nextNonEmpty(line))
        methods.read(line.fields, line.count);
    if (nextNonEmpty(line)) {
        int first = 0;
        // With "5 Plain Coated" firstCode is 5, so Plain has code 5 and Coated 6; without the
        // number they are 0 and 1.
        if (isNumber(line.fields[0])) {
            media.firstCode = number(line.fields[0]);
            first = 1;
        }
        for (int i = first; i < line.count && media.count < 32; ++i)
            media.names[media.count++].set(line.fields[i]);
    }
    if (nextNonEmpty(line))
        blackModes.read(line.fields, line.count);

    for (int i = 0; i < rowCount; ++i) {
        const ParsedRow& row = rows[i];
        const bool match = methods.code(row.method.view()) == query.method &&
                           blackModes.code(row.blackMode.view()) == query.blackMode &&
                           media.code(row.medium.view()) == query.mediaCode && row.key == query.tableKey &&
                           row.x == query.xResolution && row.y == query.yResolution &&
                           (selection.version < 300 || row.bits == query.outputBits);
        // The loop runs on after a match so that a later row replaces an earlier one.
        if (match) {
            selection.result = IndexResult::Found;
            selection.row = {row.lutId, row.firstHalftoneId == 0 ? SHORT{-1} : row.firstHalftoneId};
        }
    }
    memory::unlock(rows);
    memory::release(rows);
    return selection;
}

} // namespace tone
