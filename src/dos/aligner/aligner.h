// The head alignment utility: its options, message table, program state and test-pattern job, and the entry
// that runs it on the PC.
#pragma once

#include "src/dos/aligner/nkdata.h"
#include "src/dos/toolkit/winapi.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aligner {

inline constexpr int tableLines = 70;
inline constexpr int lineBytes = 82;
inline constexpr int tableBytes = tableLines * lineBytes;
inline constexpr char ApplicationName[] = "VIREO3";

// Option flags.
enum Option : short { OptionMessageTable = 8 };

// Identifiers of the buttons and lists (low word of their user data).
enum Identifier : short {
    IdGoOn = 1,
    IdPrint = 2,
    IdCancel = 3,
    IdQuit = 4,
    IdBack = 5,
    IdOk = 6,
    IdReprint = 80,
    IdNext = 81,
    IdPortButton = 256,
    IdModelList = 768,
    IdFirstPatternList = 768,
};

// Lines of the message table.
enum Message : int {
    MsgTitle = 2,
    MsgPortPrefix = 3,
    MsgModelHint = 4,
    MsgOneItemInfo = 5,
    MsgItemsInfo = 12,
    MsgPortText = 19,
    MsgPaperText = 22,
    MsgOneItemPattern = 30,
    MsgItemsPattern = 40,
    MsgNotReady = 50,
    MsgPrintError = 52,
    MsgNoDataFile = 54,
    MsgBadDataFile = 55,
    MsgDataFileHint = 56,
    MsgCancel = 57,
    MsgGoOn = 58,
    MsgQuit = 59,
    MsgReprint = 60,
    MsgNextOrPrint = 61,
    MsgOk = 62,
    MsgBack = 63,
    MsgModelSubtitle = 64,
    MsgStepSubtitle = 65,
    MsgMessageSubtitle = 66,
};

// The whole state of one run.
struct Program {
    std::array<std::array<char, lineBytes>, tableLines> StrTbl{};
    short options = 0;
    short modelCount = 0;
    std::unique_ptr<ModelNameTable> names;
    short currentModel = 0;
    short portCount = 0;
    short rememberedPort = 1;
    short currentPort = 1;
    std::string portName;
    short portScreenNeeded = 0;
    short chosenPort = -1;
    short valuesSent = 0;
    std::array<short, maxItems> chosen{};
    short root = 0;
    // The current model's data file could not be read: the model screen goes no further.
    bool modelReadFailed = false;

    // Storage of the screens.
    std::array<short, 7> infoLines{};
    std::vector<std::string> PortItem;
    std::array<std::optional<std::vector<std::string>>, maxItems> labels;
    std::array<std::optional<std::vector<const char*>>, maxItems> labelPointers;
};

extern Program app;

// Line k of the message table.
char* line(int k);

// The program's entry; its exit code (always 0).
int main(std::span<const std::string> args);

void OptionCheck(std::span<const std::string> args);
short StringsCompare(std::string_view afterSlash);
short LoadString(std::string_view path);
short TestPatternPrint(short mode);
void setPortName(short port);

} // namespace aligner
