// The utility's files: the model data files NKUTPI??.DXT with their model names, flags and calibration items, the
// temporary model list, and the INI file that remembers the model and port.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace aligner {

inline constexpr char TempListName[] = "$$NKUT2$.INF";
inline constexpr char IniName[] = "ALIGNER2.INI";
inline constexpr int maxItems = 10;
inline constexpr int nameSlot = 50; // a model name holds at most 49 characters

// Results of reading a model's data file.
enum DataFileResult : short { DataFileUnopenable = 1, DataFileRead = 2, DataFileBadFormat = 3 };

// Fields of a calibration item addressed by `NKGetInt` and `NKSetInt`.
enum DataInt : short { PatternCount = 0, SecondNumber = 1, Status = 2, Height = 3 };

struct ModelInfo {
    std::string dataFile;
};

struct ItemRec {
    short patterns = 0;
    short second = 0;
    short status = 0; // 0: printed by the next test-pattern job
    short height = 0;
    std::string name;
};

// The model name table: a pointer for each model into its 50-byte name slot; the list widget shows it.
struct ModelNameTable {
    explicit ModelNameTable(int count);
    std::vector<std::array<char, nameSlot>> slots;
    std::vector<const char*> pointers;
};

// Flags of the current model.
extern short fSuper;
extern short fInit;
extern std::vector<std::pair<std::string, ModelInfo>> PrinterDef;
extern std::vector<std::pair<short, ItemRec>> ItemDef;

// Back to the state at program start.
void resetModelData();

short MakeInfoTemp();
short NKGetInfoProfileString(std::string_view path, short count, ModelNameTable& table);
short GetIniDefaultIndex(std::string_view path, short count, const ModelNameTable& table, short* port);
short SetIniProfileString(std::string_view path, std::string_view model, std::string_view port);
short NKGetPrintDataFile(short index);
short NKGetNumItem();
short NKGetInt(short item, short field);
void NKSetInt(short item, short field, short value);
void DropSpace(char* text);
short GetSectionID(std::string_view line);

} // namespace aligner
