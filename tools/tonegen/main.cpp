// tonegen: makes the halftone resource library's tables and writes them as a C++ source of resource data.
//
//     tonegen OUTPUT.cpp
#include "companions/toneres/toneres.h"
#include "tools/tonegen/tables.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tonegen {
namespace {

struct Resolution {
    int x, y;
};

// The resolutions the halftoner is set up for, as its settings name them.
constexpr Resolution kResolutions[] = {{120, 120}, {360, 360}, {360, 720}, {720, 720}, {1440, 720}};

// Medium codes of the colour matcher with the names of the index table (fillers for the codes no medium uses).
constexpr int kMediumCodes[] = {0, 1, 2, 3, 4, 5, 6, 23};

// Two numbers for each entry of kResolutions, neutral before vivid: index 3 with Vivid gives
// FirstLut + 7. The index text and the tables both take their numbers from here, which keeps them
// in step.
int lutNumber(int resolution, BlackMode black)
{
    return toneres::FirstLut + 2 * resolution + (black == BlackMode::Vivid ? 1 : 0);
}

// Only the horizontal resolution counts, so the five resolutions share three tables: 120 and 360
// give class 0, 720 gives 1 and 1440 gives 2.
int dotSizeNumber(DotGrid grid)
{
    const int gridClass = grid.horizontalDpi <= 360 ? 0 : grid.horizontalDpi <= 720 ? 1 : 2;
    return toneres::FirstDotSizes + gridClass;
}

std::string indexTable()
{
    static const char* const kMethods[] = {"Level", "Diffuse", "Mixed", "Dither"};
    std::string mediumNames[24];
    // Every code gets a filler first, so that a name's place in the list stays equal to its code
    // even where codes are unused, as between 6 and 23.
    for (int code = 0; code < 24; ++code)
        mediumNames[code] = "Spare" + std::to_string(code);
    mediumNames[0] = "Plain", mediumNames[1] = "Coated", mediumNames[2] = "Glossy", mediumNames[3] = "Film";
    mediumNames[4] = "Photo", mediumNames[5] = "Card", mediumNames[6] = "Transparent", mediumNames[23] = "Premium";
    static const char* const kBlackModes[] = {"Neutral", "Black1", "Black2", "Black3", "Vivid"};

    std::string text = "//Corvex COLOR 5290 halftone index\n";
    text += "LUT\tList\tMethod\tMedium\tX\tY\tBlack\tKey\tBits\n";
    for (int medium : kMediumCodes)
        for (int r = 0; r < int(std::size(kResolutions)); ++r)
            for (int method : {1, 3})
                for (BlackMode black : {BlackMode::Neutral, BlackMode::Vivid}) {
                    // The LUT number depends on resolution and black mode alone. The 8 media, 5
                    // resolutions, 2 methods and 2 black modes make 160 rows, which name just ten
                    // LUTs.
                    text += std::to_string(lutNumber(r, black)) + "\t" + std::to_string(toneres::IdList) + "\t" +
                            kMethods[method] + "\t" + mediumNames[medium] + "\t" + std::to_string(kResolutions[r].x) +
                            "\t" + std::to_string(kResolutions[r].y) + "\t" +
                            kBlackModes[black == BlackMode::Vivid ? 4 : 0] + "\t0\t1\n";
                }
    text += "/\n";
    // This compares pointers, not text. It works because name is copied from the same array, and
    // it puts a newline after the last entry and tabs between the others.
    for (const char* name : kMethods)
        text += std::string(name) + (name == kMethods[3] ? "\n" : "\t");
    text += "0";
    for (const std::string& name : mediumNames)
        text += "\t" + name;
    text += "\n";
    for (const char* name : kBlackModes)
        text += std::string(name) + (name == kBlackModes[4] ? "\n" : "\t");
    return text;
}

// Writes each value as 16 bits, low byte first: 32 becomes 32, 0 and -1 becomes 255, 255.
Bytes words(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v)), out.push_back(static_cast<std::uint8_t>(v >> 8));
    return out;
}

// A count word, then 32 levels spread evenly over 0..255. Adding 15 before dividing by 31 rounds
// to the nearest: step 1 gives 270 / 31 = 8, step 16 gives 132.
Bytes grid()
{
    Bytes out = words({32});
    for (int i = 0; i < 32; ++i)
        out.push_back(static_cast<std::uint8_t>(i == 31 ? 255 : (i * 255 + 15) / 31));
    return out;
}

struct Table {
    int number;
    Bytes bytes;
};

std::vector<Table> allTables()
{
    const InkModel& model = printerInkModel();
    std::vector<Table> tables;
    const std::string index = indexTable();
    Bytes text(index.begin(), index.end());
    // The iterator range of a string leaves out its terminator, so the zero byte is added by hand.
    text.push_back(0);
    tables.push_back({toneres::IndexTable, text});
    for (int r = 0; r < int(std::size(kResolutions)); ++r)
        for (BlackMode black : {BlackMode::Neutral, BlackMode::Vivid}) {
            const DotGrid dotGrid{kResolutions[r].x, kResolutions[r].y};
            // The LUT stores the number of its dot-size table, so that number must belong to a
            // table added further down.
            tables.push_back({lutNumber(r, black), buildLut(model, {dotGrid, black, dotSizeNumber(dotGrid)})});
        }
    tables.push_back({toneres::IdList, words({toneres::Grid, toneres::MatrixSquare, toneres::MatrixTall,
                                              toneres::MatrixTall, toneres::MatrixWide, -1})});
    tables.push_back({toneres::Grid, grid()});
    // The fixed seeds make the generator draw the same sequence in each run. The third argument is
    // cell width over height: 0.5 means cells twice as high as wide. Each matrix takes 4 + 2 x
    // 16384 = 32772 bytes.
    tables.push_back({toneres::MatrixSquare, buildBlueNoiseMatrix(128, 128, 1.0, 5290)});
    tables.push_back({toneres::MatrixTall, buildBlueNoiseMatrix(128, 128, 0.5, 5291)});
    tables.push_back({toneres::MatrixWide, buildBlueNoiseMatrix(128, 128, 2.0, 5292)});
    // One grid for each class of dotSizeNumber. The 360 x 360 table therefore also serves 120 x
    // 120 and 360 x 720. A new class needs a grid here, or LUTs would name a table that does not
    // exist.
    for (DotGrid g : {DotGrid{360, 360}, DotGrid{720, 720}, DotGrid{1440, 720}})
        tables.push_back({dotSizeNumber(g), buildDotSizes(model, g)});
    return tables;
}

// The table number becomes part of the array's name, so two tables with the same number would
// define one name twice in the generated source.
bool write(const char* path, const std::vector<Table>& tables)
{
    std::ofstream out(path);
    out << "// Made by tonegen when the package is built.\n#include \"companions/toneres/toneres.h\"\n\n"
           "namespace toneres {\nnamespace {\n\n";
    for (const Table& t : tables) {
        out << "const BYTE table" << t.number << "[] = {";
        // The cast to int matters: a std::uint8_t would go into the stream as a character, not as
        // a number. A new line starts after every 24 values.
        for (std::size_t i = 0; i < t.bytes.size(); ++i)
            out << (i % 24 == 0 ? "\n    " : " ") << int(t.bytes[i]) << ",";
        out << "\n};\n\n";
    }
    out << "const Resource kAll[] = {\n";
    for (const Table& t : tables)
        out << "    {kResourceType, " << toneres::kIdBase + t.number << ", table" << t.number << "},\n";
    out << "};\n\n} // namespace\n\nstd::span<const Resource> resources()\n{\n    return kAll;\n}\n\n"
           "} // namespace toneres\n";
    // A failed open leaves the stream in a failed state, so it is reported here along with failed
    // writes.
    return bool(out);
}

} // namespace
} // namespace tonegen

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tonegen OUTPUT.cpp\n");
        return 2;
    }
    // The tables are built in full before write opens the output.
    if (!tonegen::write(argv[1], tonegen::allTables())) {
        std::fprintf(stderr, "tonegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
