/*
 * Finds the model data files, turns their model names into a temporary list and loads one model's
 * flags and calibration items on request. MakeInfoTemp writes the list, NKGetInfoProfileString
 * reads it into PrinterDef and the name table, and NKGetPrintDataFile uses a PrinterDef index to
 * fill fSuper, fInit and ItemDef. NKGetInt and NKSetInt then work on those items. A second pair of
 * functions keeps the last model and port in the INI file. The results live in globals, so loading
 * another model replaces the items of the one before.
 */
#include "src/dos/aligner/nkdata.h"

#include "platform/dos/pc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace aligner {

short fSuper = 0;
short fInit = 0;
// The position in this vector is the model's index, the same one that selects its slot in the name
// table.
std::vector<std::pair<std::string, ModelInfo>> PrinterDef;
// The first member is the item's number counted from 0, so Item1 is stored with 0.
std::vector<std::pair<short, ItemRec>> ItemDef;

namespace {

constexpr int listLine = 127;     // longest line the list, INI and data-file readers take at once
constexpr int scanBuffer = 256;   // the scan's line buffer
constexpr int recordLength = 128; // one record of the temporary list

enum Section : short {
    NoSection = 0,
    ModelNameSection = 1,
    CalibrationSection = 2,
    CleaningSection = 3,
    OtherSection = 4
};

// The readers look for '\n' alone and strip no carriage return, so they depend on the text
// translation asked for here.
std::unique_ptr<dos::File> openText(std::string_view name, dos::OpenMode mode)
{
    return dos::Pc::current().disk().open(name, mode, dos::Translation::Text);
}

// Reads lines of at most `limit` characters; a longer line comes as several. A last line without a line end is
// not handed out.
class LineReader {
public:
    // Holds a reference, so the file must outlive the reader. Reading starts at the file's current
    // position, which is why flagSet and readItems rewind first.
    LineReader(dos::File& file, int limit) : file_(file), limit_(limit) {}
    std::optional<std::string> next()
    {
        std::string line;
        for (;;) {
            const auto c = file_.get();
            if (!c)
                return std::nullopt;
            if (*c == '\n')
                return line;
            line += char(*c);
            // Returns before the line feed is read: a line of exactly 127 characters comes back
            // whole, and the next call gives an empty line.
            if (int(line.size()) == limit_)
                return line;
        }
    }

private:
    dos::File& file_;
    int limit_;
};

// One read as `fgets` does with a buffer of `size` bytes: up to the line feed, or size - 1 characters.
std::optional<std::string> readPiece(dos::File& file, int size)
{
    std::string text;
    while (int(text.size()) < size - 1) {
        const auto c = file.get();
        if (!c)
            break;
        text += char(*c);
        if (*c == '\n')
            break;
    }
    // No text at all means the end of the file; a blank line still holds its line feed. Unlike
    // LineReader, this hands out a last line that has no line end.
    if (text.empty())
        return std::nullopt;
    return text;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    // The cast to unsigned char is required, as toupper is undefined for negative values other
    // than EOF.
    for (auto& c : result)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool contains(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

std::string trimRight(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return std::string(text);
}

std::string withoutBlanks(std::string_view text)
{
    std::string result;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            result += c;
    return result;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return upper(a) == upper(b);
}

// A decimal number as a signed long, kept in 16 bits.
short number(std::string_view text)
{
    // Text without leading digits gives 0, and blanks in front are skipped by strtol. Larger
    // values wrap: 70000 becomes 4464.
    return short(std::strtol(trimRight(text).c_str(), nullptr, 10));
}

// Knows capital letters only and returns -1 for anything else; MakeInfoTemp raises small letters
// before calling it.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The model name that a record "D.name=FILE" holds, blanks and tabs removed.
std::string recordName(std::string_view record)
{
    // Skips the "D." prefix; the min keeps substr from throwing on a record shorter than two
    // characters.
    std::string_view rest = record.substr(std::min<std::size_t>(2, record.size()));
    return withoutBlanks(rest.substr(0, rest.find('=')));
}

// The name step of the scan: a Name= line of the [Model Name] section records the model.
void recordModel(std::vector<std::string>& records, std::string_view line, std::string_view file)
{
    // Blanks are dropped for matching but kept for display. The line Name = "AB 1" in NKUTPI0A.DXT
    // is compared as AB1 and recorded as D.AB 1=NKUTPI0A.DXT.
    const std::string copy = withoutBlanks(line);
    if (!copy.starts_with("Name="))
        return;
    // Index 5 of the blank-free copy is taken as the opening quote, so the search for the closing
    // one starts at 6.
    const auto close = copy.find('"', 6);
    if (close == std::string::npos)
        return;
    const std::string name = copy.substr(6, close - 6);
    const auto firstQuote = line.find('"');
    const auto secondQuote = line.find('"', firstQuote + 1);
    std::string quoted(line.substr(
        firstQuote + 1, secondQuote == std::string_view::npos ? std::string_view::npos : secondQuote - firstQuote - 1));
    // Leaves room for the terminating zero in the 50-byte name slot.
    if (quoted.size() > nameSlot - 1)
        quoted.resize(nameSlot - 1);
    std::string record = "D." + quoted + "=" + std::string(file);
    if (record.size() > recordLength - 1)
        record.resize(recordLength - 1);
    // A name already recorded, compared without regard to case or blanks, is replaced in place:
    // the later file wins but the model keeps its position in the list.
    for (auto& existing : records)
        if (sameIgnoringCase(recordName(existing), name)) {
            existing = record;
            return;
        }
    records.push_back(record);
}

// Reads the lines from the start of the file up to the [Calibration] line, from a [Model Name] line on, for a
// flag such as SUPER=ON.
bool flagSet(dos::File& file, std::string_view key)
{
    // Rewinding lets the same open file be searched once for each flag and then again for the
    // items.
    file.rewind();
    LineReader reader(file, listLine);
    std::optional<std::string> line;
    while ((line = reader.next()) && !contains(*line, "[Model Name]")) {
    }
    if (!line)
        return false;
    while ((line = reader.next())) {
        if (contains(*line, "[Calibration]"))
            return false;
        // Only the line is raised to capitals, so the key must be passed in capitals.
        const std::string shouted = upper(*line);
        if (contains(shouted, key) && contains(shouted, "ON"))
            return true;
    }
    return false;
}

short readItems(dos::File& file)
{
    file.rewind();
    LineReader reader(file, listLine);
    std::optional<std::string> line;
    while ((line = reader.next()) && !contains(*line, "[Calibration]")) {
    }
    // A file without a [Calibration] section counts as read, with no items.
    if (!line)
        return DataFileRead;
    // Stays -1 until the ItemNum line, which must be the first line after the heading that is not
    // empty.
    int count = -1;
    for (int k = 0;;) {
        line = reader.next();
        // The file may end before the announced count is reached; the result is still
        // DataFileRead, and NKGetNumItem tells how many items there are.
        if (!line)
            return DataFileRead;
        if (line->empty())
            continue;
        if (count < 0) {
            const auto equals = line->find('=');
            if (!contains(*line, "ItemNum") || equals == std::string::npos)
                return DataFileBadFormat;
            count = number(std::string_view(*line).substr(equals + 1));
            if (count < 1 || count > maxItems)
                return DataFileBadFormat;
            continue;
        }
        // Counts lines that are not empty, so the items must come in order as Item1, Item2 and so
        // on.
        ++k;
        char key[16];
        std::snprintf(key, sizeof key, "Item%d", k);
        const auto equals = line->find('=');
        // A missing separator passes npos along, so the one test of comma2 below covers all three.
        // "Item2=9,3,40" gives patterns 9, second 3, height 40, name "#2" and number 1.
        const auto comma1 = equals == std::string::npos ? std::string::npos : line->find(',', equals + 1);
        const auto comma2 = comma1 == std::string::npos ? std::string::npos : line->find(',', comma1 + 1);
        if (!contains(*line, key) || comma2 == std::string::npos)
            return DataFileBadFormat;
        const std::string_view text(*line);
        // Kept as a long until the range is checked, since narrowing first could wrap a large
        // count into the accepted range.
        const long patterns = std::strtol(trimRight(text.substr(equals + 1, comma1 - equals - 1)).c_str(), nullptr, 10);
        // The count sizes the pattern list and travels as one byte.
        if (patterns < 0 || patterns > 255)
            return DataFileBadFormat;
        ItemRec item;
        item.patterns = short(patterns);
        item.second = number(text.substr(comma1 + 1, comma2 - comma1 - 1));
        item.height = number(text.substr(comma2 + 1));
        item.name = "#" + std::to_string(k);
        ItemDef.emplace_back(short(k - 1), item);
        // Reading stops at the announced count, so whatever follows the last item is ignored.
        if (k == count)
            return DataFileRead;
    }
}

} // namespace

// The pointers refer to the slots inside this object, so slots must not be resized after filling,
// and a copied table would point into the original. In the struct, slots has to stay declared
// before pointers, whose size is taken from it.
ModelNameTable::ModelNameTable(int count) : slots(std::size_t(std::max(count, 0))), pointers(slots.size(), nullptr)
{
    // Zeroed slots read as empty strings, so the name comparison in GetIniDefaultIndex also works
    // on a slot that was not filled.
    for (auto& slot : slots)
        slot.fill(0);
}

void resetModelData()
{
    fSuper = fInit = 0;
    PrinterDef.clear();
    ItemDef.clear();
}

void DropSpace(char* text)
{
    // Works in place: the write position never overtakes the read position, so "a b c" becomes
    // "abc" without a second buffer.
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != ' ' && *in != '\t')
            *out++ = *in;
    *out = 0;
}

short GetSectionID(std::string_view line)
{
    if (line == "[Model Name]")
        return ModelNameSection;
    if (line == "[Calibration]")
        return CalibrationSection;
    if (line == "[Cleanning]")
        return CleaningSection;
    if (line == "[NozzleTest]" || line == "[Default Ink]")
        return OtherSection;
    return NoSection;
}

short MakeInfoTemp()
{
    auto& disk = dos::Pc::current().disk();
    // Marking the numbers first makes the scan run in ascending number order, whatever order the
    // directory search returns.
    std::array<bool, 256> present{};
    for (const auto& name : disk.find("NKUTPI**.DXT")) {
        const auto dot = name.find('.');
        if (dot < 2)
            continue;
        const auto digit = [](char c) { return hexDigit(c >= 'a' ? char(c - 32) : c); };
        // The last two characters before the dot are a hexadecimal number: 1F gives 1 * 16 + 15 =
        // 31. Names with other characters there are passed over.
        const int high = digit(name[dot - 2]), low = digit(name[dot - 1]);
        if (high >= 0 && low >= 0)
            present[std::size_t(high * 16 + low)] = true;
    }
    std::vector<std::string> records;
    short section = NoSection; // carries over from one file to the next
    for (int n = 0; n < 255; ++n) {
        if (!present[std::size_t(n)])
            continue;
        char fileName[16];
        // Rebuilds the name from the number with small hex letters; the record takes it in
        // capitals, so 31 is opened as NKUTPI1f.DXT and recorded as NKUTPI1F.DXT.
        std::snprintf(fileName, sizeof fileName, "NKUTPI%02x.DXT", n);
        auto file = openText(fileName, dos::OpenMode::Read);
        if (!file)
            continue;
        while (auto piece = readPiece(*file, scanBuffer)) {
            std::string line = *piece;
            // A piece of 128 or more characters is cut to 126, and the line feed added here is
            // removed again just below. What follows a 255-character piece is handled as a line of
            // its own.
            if (line.size() >= 128)
                line = line.substr(0, 126) + "\n";
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            if (const short id = GetSectionID(line))
                section = id;
            if (section == ModelNameSection)
                recordModel(records, line, upper(fileName));
        }
    }
    auto list = openText(TempListName, dos::OpenMode::Write);
    if (!list)
        return 0;
    // NKGetInfoProfileString refuses a list whose first line with text lacks this heading.
    std::string text = "[Model Name]\n";
    for (const auto& record : records)
        text += record + "\n";
    if (!list->write(text))
        return 0;
    // A result of 0 can mean either that no model was found or that the list could not be written.
    return short(records.size());
}

short NKGetInfoProfileString(std::string_view path, short count, ModelNameTable& table)
{
    auto file = openText(path, dos::OpenMode::Read);
    if (!file)
        return 0;
    LineReader reader(*file, listLine);
    std::optional<std::string> line;
    while ((line = reader.next()) && line->empty()) {
    }
    if (!line || !contains(*line, "[Model Name]"))
        return 0;
    while ((line = reader.next())) {
        if (line->empty())
            continue;
        const auto equals = line->find('=');
        if (equals == std::string::npos || line->size() < 2)
            continue;
        // Column 2 is where the name starts, after "D.": the record D.AB 1=NKUTPI0A.DXT gives the
        // name "AB 1" and the file NKUTPI0A.DXT.
        const std::string name = trimRight(std::string_view(*line).substr(2, equals - 2));
        const std::string file = trimRight(std::string_view(*line).substr(equals + 1));
        // Entries are appended, so PrinterDef must be empty beforehand for its indexes to match
        // the table's slots. Models beyond count still enter PrinterDef but get no slot.
        const std::size_t k = PrinterDef.size();
        PrinterDef.emplace_back(name, ModelInfo{file});
        if (k < std::size_t(count) && k < table.slots.size()) {
            auto& slot = table.slots[k];
            std::snprintf(slot.data(), slot.size(), "%s", name.c_str());
            table.pointers[k] = slot.data();
        }
    }
    return short(PrinterDef.size());
}

// Returns -1 if the INI file cannot be opened, and 0, the first model, if it names no model of the
// table. The port is left as the caller set it unless a digit from 1 to 9 follows "LPT".
short GetIniDefaultIndex(std::string_view path, short count, const ModelNameTable& table, short* port)
{
    auto file = openText(path, dos::OpenMode::Read);
    if (!file)
        return -1;
    LineReader reader(*file, listLine);
    std::optional<std::string> name;
    bool candidateNext = false;
    while (auto line = reader.next()) {
        // Only the line right after the heading is tried as the entry.
        if (candidateNext) {
            candidateNext = false;
            const auto key = line->find("name = ");
            if (key != std::string::npos) {
                // Cuts out the 7 characters of "name = ", so "name = AB 1,LPT2" gives the model
                // "AB 1" and port 2.
                std::string rest = line->substr(0, key) + line->substr(key + 7);
                name = rest.substr(0, rest.find(','));
                const auto lpt = line->find("LPT");
                if (lpt != std::string::npos && lpt + 3 < line->size() && (*line)[lpt + 3] >= '1' &&
                    (*line)[lpt + 3] <= '9')
                    *port = short((*line)[lpt + 3] - '0');
                break;
            }
        }
        if (contains(*line, "[Default Printer]"))
            candidateNext = true;
    }
    if (!name)
        return 0;
    // Here case and blanks count, unlike in the scan for duplicate names.
    for (short k = 0; k < count && std::size_t(k) < table.slots.size(); ++k)
        if (*name == table.slots[std::size_t(k)].data())
            return k;
    return 0;
}

short SetIniProfileString(std::string_view path, std::string_view model, std::string_view port)
{
    auto file = openText(path, dos::OpenMode::Write);
    if (!file)
        return 0;
    // The form must match what GetIniDefaultIndex looks for, including the blanks around the
    // equals sign and the entry directly below the heading.
    const std::string text = "[Default Printer]\nname = " + std::string(model) + "," + std::string(port) + "\n";
    return file->write(text) ? 1 : 0;
}

short NKGetPrintDataFile(short index)
{
    if (index < 0 || std::size_t(index) >= PrinterDef.size())
        return DataFileUnopenable;
    auto file = openText(PrinterDef[std::size_t(index)].second.dataFile, dos::OpenMode::Read);
    if (!file)
        return DataFileUnopenable;
    // Cleared only after the file has opened, so DataFileUnopenable leaves the former items and
    // flags in place, while DataFileBadFormat can leave some of the new items.
    ItemDef.clear();
    fSuper = flagSet(*file, "SUPER=") ? 1 : 0;
    fInit = flagSet(*file, "DM_INIT=") ? 1 : 0;
    return readItems(*file);
}

short NKGetNumItem()
{
    return short(ItemDef.size());
}

// An unknown item or field gives 0, which is also a possible value, so the caller cannot tell the
// two apart.
short NKGetInt(short item, short field)
{
    if (item < 0 || std::size_t(item) >= ItemDef.size())
        return 0;
    const auto& rec = ItemDef[std::size_t(item)].second;
    switch (field) {
    case PatternCount:
        return rec.patterns;
    case SecondNumber:
        return rec.second;
    case Status:
        return rec.status;
    case Height:
        return rec.height;
    default:
        return 0;
    }
}

void NKSetInt(short item, short field, short value)
{
    // An item out of range is ignored without notice; the cast is reached only for numbers that
    // are not negative.
    if (item < 0 || std::size_t(item) >= ItemDef.size())
        return;
    auto& rec = ItemDef[std::size_t(item)].second;
    switch (field) {
    case PatternCount:
        rec.patterns = value;
        break;
    case SecondNumber:
        rec.second = value;
        break;
    case Status:
        rec.status = value;
        break;
    case Height:
        rec.height = value;
        break;
    default:
        break;
    }
}

} // namespace aligner
