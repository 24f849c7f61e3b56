// The script's kick modules, started after the printer is installed, and the programs told the outcome: the
// command lines given to started programs, the caller's window handles, and the QX printer window.
#include "platform/kernel/files.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/systeminfo.h"
#include "platform/winspool/winspool.h"
#include "src/setup/app/installrunparts.h"
#include "src/setup/app/setuppage.h"
#include "src/setup/engine/printercomponent.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/shelllinks.h"
#include "src/setup/engine/spooler.h"

#include <cstdio>
#include <cstdlib>

namespace setupapp {

using setup::LogText;
using setup::SetupResultId;

namespace {

// The flag bits of a "kickmodule" line.
enum KickFlag : std::uint32_t {
    KickNoWait = 0x01,            // the next program starts at once
    KickNoFinalMessage = 0x02,    // the run ends without its final message
    KickFinalMessageFirst = 0x04, // the final message comes before the program starts
    KickNoWaitAfterLast = 0x08,   // no wait after the line's last program
    KickSkipMissing = 0x10,       // a program that is not found is skipped; its disk is not asked for
};

} // namespace

bool KickModulesAfterInstall(CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    sheet.kickSections = app.sections("kickmodule");
    if (sheet.installPrinter.empty() || sheet.kickSections.empty())
        return true;
    for (const setup::ScriptSection* section : app.sections("waitmodules")) {
        for (const std::string& line : section->lines) {
            std::string key;
            setup::GetScriptFieldString(line, 0, key);
            if (!key.empty() && key != sheet.installPrinter)
                continue;
            std::string field;
            for (int index = 1; setup::GetScriptFieldString(line, index, field); ++index) {
                std::string module;
                setup::GetScriptField(field, 1, module);
                std::string entry =
                    setup::ExpandLogicalDirectory(setup::ExpandPathSpec(module, app.baseDirectory), app);
                for (int sub = 2; sub <= 4; ++sub) {
                    std::string part;
                    setup::GetScriptField(field, sub, part);
                    entry += "," + part;
                }
                if (!setup::ListContainsItem(sheet.waitModules, entry))
                    setup::AppendListItem(sheet.waitModules, "\"" + entry + "\"");
            }
        }
    }
    runLog().LogEntry(LogText::WaitModulesInfo, std::string_view(sheet.waitModules));
    sheet.stepIndex = 0;
    sheet.fieldIndex = 2;
    sheet.kickLine = 0;
    return KickModules(sheet);
}

bool KickModules(CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    for (; sheet.stepIndex < sheet.kickSections.size(); ++sheet.stepIndex, sheet.kickLine = 0) {
        const auto& lines = sheet.kickSections[sheet.stepIndex]->lines;
        for (; sheet.kickLine < lines.size(); ++sheet.kickLine, sheet.fieldIndex = 2) {
            const std::string& line = lines[sheet.kickLine];
            std::string key;
            setup::GetScriptFieldString(line, 0, key);
            if (!key.empty() && key != sheet.installPrinter)
                continue;
            std::string flagText;
            setup::GetScriptField(line, 1, flagText);
            const auto flags = std::uint32_t(setup::ParseScriptNumber(flagText));
            if (flags & KickNoFinalMessage)
                sheet.finalMessagePending = 0;
            for (;; ++sheet.fieldIndex) {
                std::string field;
                if (!setup::GetScriptFieldString(line, sheet.fieldIndex, field))
                    break;
                std::string directory, fileName, commandLine, information, application, question;
                setup::GetScriptField(field, 1, directory);
                setup::GetScriptField(field, 2, fileName);
                setup::GetScriptField(field, 3, commandLine);
                setup::GetScriptField(field, 4, information);
                setup::GetScriptField(field, 5, application);
                setup::GetScriptField(field, 6, question);
                if (fileName.empty())
                    break;
                if (!application.empty()) {
                    bool selected = false;
                    bool named = false;
                    for (const auto& page : app.applicationPages)
                        if (setup::EqualNoCase(page->ApplicationWord(), application)) {
                            named = true;
                            selected = page->IsSelectedForInstall();
                        }
                    if (named && !selected)
                        break;
                }
                std::string folder =
                    directory.empty()
                        ? app.baseDirectory
                        : setup::ExpandLogicalDirectory(setup::ExpandPathSpec(directory, app.baseDirectory), app);
                std::string program = setup::UpperCase(setup::CombinePath(folder, fileName));
                bool found = setup::FileExists(program);
                while (!found) {
                    std::optional<std::string> newPath = setup::LocateSourceDisk(folder, fileName);
                    if (!newPath) {
                        if ((flags & KickSkipMissing) || app.has(setup::OptionNoDisplay))
                            break;
                        newPath = app.ui().askForSourceDisk(
                            setup::FormatMessageText(app.MessageText(IDS_INSERT_DISK), fileName), folder);
                        if (!newPath)
                            break;
                    }
                    runLog().LogEntry(LogText::NewSourcePath, std::string_view(*newPath));
                    folder = *newPath;
                    program = setup::UpperCase(setup::CombinePath(folder, fileName));
                    found = setup::FileExists(program);
                }
                bool started = false;
                bool declined = false;
                if (found) {
                    sheet.startedModule = program;
                    bool yes = true;
                    if (!app.has(setup::OptionNoDisplay) && !app.has(setup::OptionCalledByInstaller) &&
                        !question.empty()) {
                        setup::ExpandEscapes(question);
                        yes = askYesNo(sheet, question);
                    }
                    if (sheet.finalMessagePending && (flags & KickFinalMessageFirst)) {
                        sheet.SetWindowPos(win::HWND_TOP, 0, 0, 0, 0,
                                           win::SWP_NOMOVE | win::SWP_NOREDRAW | win::SWP_SHOWWINDOW);
                        app.ShowSetupMessage(sheet.m_hWnd, sheet.installPrinter, sheet.resultId,
                                             MessageExtra{sheet.moduleErrorCode});
                        sheet.finalMessagePending = 0;
                    }
                    declined = !yes;
                    if (yes) {
                        const std::string arguments = ExpandModuleCommandLine(commandLine, sheet);
                        started = setup::StartProgram(&app.setup32, program, arguments);
                        runLog().LogEntry(LogText::KickedModule, std::string_view(program + " " + arguments));
                    }
                    char mode[16];
                    std::snprintf(mode, sizeof mode, "%u", unsigned(flags & ~std::uint32_t(KickNoFinalMessage)));
                    runLog().LogEntry(LogText::KickedMode, std::string_view(mode));
                    runLog().LogEntry(LogText::KickedMode, declined  ? setup::LogWord(std::string_view("Cancelled"))
                                                           : started ? setup::LogWord(LogText::Success)
                                                                     : setup::LogWord(LogText::False));
                    if (started && !information.empty()) {
                        setup::ExpandEscapes(information);
                        if (!sheet.kickInfoBox)
                            sheet.kickInfoBox = showInfoBox(sheet, information);
                    }
                }
                std::string next;
                const bool lastField = !setup::GetScriptFieldString(line, sheet.fieldIndex + 1, next);
                if (!started || (flags & KickNoWait) || ((flags & KickNoWaitAfterLast) && lastField))
                    continue;
                sheet.SetTimer(TIMER_KICK_MODULE, kWaitMilliseconds);
                return false;
            }
        }
    }
    sheet.kickInfoBox.reset();
    return true;
}

// ---- Command lines and the caller ----

std::string ExpandModuleCommandLine(std::string_view text, CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : text) {
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"' || c == '\'') {
            quoted = !quoted;
            word += '"';
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    std::string out;
    for (std::string& each : words) {
        if (each.size() > 1 && (each[0] == '/' || each[0] == '-')) {
            const std::string_view name = std::string_view(each).substr(1);
            const char switchCharacter = each[0];
            if (setup::EqualNoCase(name, "QXPrinter") && app.has(setup::OptionCalledByInstaller)) {
                each = std::string(1, switchCharacter) + "CDR";
                sheet.notifyQxPrinter = 0;
            } else if (setup::EqualNoCase(name, "W32")) {
                win::OSVERSIONINFO version;
                if (!win::GetVersionEx(&version))
                    continue;
                each = std::string(1, switchCharacter) + "W32:" + std::to_string(std::uint32_t(sheet.m_hWnd));
            } else if (setup::EqualNoCase(name, "W16")) {
                each = std::string(1, switchCharacter) + "W16:" + std::to_string(unsigned(sheet.m_hWnd));
            }
        }
        if (!out.empty())
            out += ' ';
        out += each;
    }
    return out;
}

void ReportResultToCaller(std::string_view commandLine, CSetupSheet& sheet)
{
    CSetupApp& app = TheSetupApp();
    const auto kind = win::WPARAM(ResultKindOf(sheet.resultId));
    const std::string noMessage = app.LoadResourceText(IDS_NO_QXP_MESSAGE);
    std::size_t at = 0;
    while (at < commandLine.size()) {
        while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t'))
            ++at;
        std::size_t end = at;
        while (end < commandLine.size() && commandLine[end] != ' ' && commandLine[end] != '\t')
            ++end;
        const std::string_view word = commandLine.substr(at, end - at);
        at = end;
        if (word.size() < 2 || (word[0] != '/' && word[0] != '-'))
            continue;
        const std::string_view name = word.substr(1);
        if (!noMessage.empty() && setup::EqualNoCase(name, noMessage)) {
            sheet.notifyQxPrinter = 0;
            continue;
        }
        const bool wide = setup::StartsWithNoCase(name, "W32:");
        if (!wide && !setup::StartsWithNoCase(name, "W16:"))
            continue;
        const unsigned long number = std::strtoul(std::string(name.substr(4)).c_str(), nullptr, 10);
        const auto window = win::HWND(number);
        char handle[32];
        std::snprintf(handle, sizeof handle, "%lu", number);
        runLog().LogEntry(std::string_view(wide ? "32-bit hWnd of PostMessage" : "16-bit hWnd of PostMessage"),
                          std::string_view(handle));
        if (window)
            win::PostMessage(window, SetupResultMessage, kind, win::LPARAM(win::WORD(sheet.resultId)));
    }
}

void NotifyQxPrinterWindow(CSetupSheet& sheet)
{
    if (!sheet.notifyQxPrinter)
        return;
    const std::string className = TheSetupApp().LoadResourceText(IDS_QXPRINTER_CLASS);
    if (const win::HWND window = win::FindWindow(className.c_str(), nullptr))
        win::PostMessage(window, QxPrinterNotifyMessage, QxPrinterKindOf(sheet.resultId), 0);
}

} // namespace setupapp
