#include "src/dos/aligner/aligner.h"

#include "platform/dos/pc.h"
#include "src/dos/aligner/control.h"
#include "src/dos/aligner/pcat.h"
#include "src/dos/aligner/printer.h"
#include "src/dos/aligner/screen.h"

#include <cstdio>
#include <cstring>

namespace aligner {

using namespace bw;

Program app;

namespace {

constexpr short pageHeight = 3500; // a running height from here on starts a new page
constexpr short pageStart = 210;   // the running height of a new page

// The temporary model list and the name table go when the program ends, also when it is stopped.
struct Finish {
    ~Finish()
    {
        app.names.reset();
        dos::Pc::current().disk().remove(TempListName);
    }
};

void runScreens()
{
    BwEventLoop();
    BwDestroyWindow(app.root);
}

} // namespace

char* line(int k)
{
    return app.StrTbl[std::size_t(k)].data();
}

void setPortName(short port)
{
    app.portName = std::string(line(MsgPortPrefix)) + std::to_string(port);
}

short StringsCompare(std::string_view afterSlash)
{
    return !afterSlash.empty() && (afterSlash[0] == 'F' || afterSlash[0] == 'f') ? 6 : -1;
}

short LoadString(std::string_view path)
{
    auto file = dos::Pc::current().disk().open(path, dos::OpenMode::Read, dos::Translation::Binary);
    if (!file)
        return 0;
    std::array<std::uint8_t, tableBytes> bytes{};
    // A short file changes nothing.
    if (file->read(bytes) < bytes.size())
        return 0;
    for (int k = 0; k < tableLines; ++k) {
        for (int i = 0; i < lineBytes; ++i)
            app.StrTbl[std::size_t(k)][std::size_t(i)] = char(~bytes[std::size_t(k * lineBytes + i)]);
        app.StrTbl[std::size_t(k)][lineBytes - 1] = 0;
    }
    return 1;
}

void OptionCheck(std::span<const std::string> args)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() >= 2 && arg[0] == '/' && StringsCompare(std::string_view(arg).substr(1)) == 6) {
            // A final /F names no file and is ignored.
            if (i + 1 >= args.size())
                break;
            const std::string path = args[++i].substr(0, 255);
            if (LoadString(path))
                app.options |= OptionMessageTable;
            continue;
        }
        char message[300];
        std::snprintf(message, sizeof message, "Unknown Option [%s]\n", arg.c_str());
        dos::Pc::current().writeError(message);
    }
}

short TestPatternPrint(short)
{
    const short n = NKGetNumItem();
    short first = -1, last = -1;
    for (short i = 0; i < n; ++i)
        if (NKGetInt(i, Status) == 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    // A model without items prints nothing, and that is a failed print.
    if (first < 0)
        return 0;
    int running = pageStart;
    for (short i = first; i <= last; ++i) {
        if (NKGetInt(i, Status) == 1)
            continue;
        short flags = JobPiece;
        if (i == first)
            flags |= JobStart;
        if (i == last)
            flags |= JobEnd;
        running += NKGetInt(i, Height);
        if (i != 0 && running >= pageHeight) {
            flags |= JobStart | JobPageBreak;
            running = pageStart;
        }
        const short result = NKPrintTestPattern(short(app.currentPort - 1), i, NKGetInt(i, PatternCount), flags);
        if (result != 1)
            return result;
    }
    return 1;
}

int main(std::span<const std::string> args)
{
    app = Program{};
    resetModelData();
    OptionCheck(args);
    app.modelCount = MakeInfoTemp();
    const Finish finish;
    if (app.modelCount < 1) {
        app.root = BwInitialize(ApplicationName, 0, nullptr);
        BwDisplayWindow(app.root);
        ErrorInfoFileMWin(0, app.root, AppEndProc);
        runScreens();
        return 0;
    }
    app.names = std::make_unique<ModelNameTable>(app.modelCount);
    NKGetInfoProfileString(TempListName, app.modelCount, *app.names);
    app.currentModel = GetIniDefaultIndex(IniName, app.modelCount, *app.names, &app.rememberedPort);
    if (!(app.options & OptionMessageTable))
        return 0;
    if (app.currentModel < 0)
        app.currentModel = 0;
    app.portCount = GetEnablePort();
    if (app.portCount == 1) {
        app.portScreenNeeded = 0;
        app.currentPort = app.rememberedPort;
        setPortName(app.rememberedPort);
    } else
        app.portScreenNeeded = 1;
    app.root = BwInitialize(ApplicationName, 0, nullptr);
    BwDisplayWindow(app.root);
    const short result = NKGetPrintDataFile(app.currentModel);
    app.modelReadFailed = result != DataFileRead;
    if (app.modelReadFailed)
        ErrorInfoFileMWin(1, app.root, AppEndProc);
    else
        StartVireoMWin(app.root, ModelSelectProc, app.modelCount, app.names->pointers.data(), app.currentModel);
    runScreens();
    return 0;
}

} // namespace aligner
