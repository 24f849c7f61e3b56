// setup.exe's application object: the installer's one global. Its InitInstance runs the whole installation, one
// setup pass or one pass for each printer given with /P, and ends the program without entering the main loop.
//
// CSetupApp is the engine's SetupContext as well: every step of the engine and every page reads the options, the
// machine, the directories and the loaded script sections from it. Pages and dialogs reach it with TheSetupApp().
//
// A setup pass loads the setup script and the win.ini sections, merges the script's own options, builds the window
// title, binds the setup libraries, answers the script's start message, builds the setup sheet with its pages and
// runs it modally; the install or removal itself runs from the sheet's timers.
#pragma once

#include "platform/appframe/appframe.h"
#include "src/setup/app/setupids.h"
#include "src/setup/engine/setup32call.h"
#include "src/setup/engine/setupcontext.h"
#include "src/setup/engine/setuplibrary.h"
#include "src/setup/engine/utilities.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace setupapp {

class CSetupPage;
class CSetupSheet;
class CSetupApp;

// What a final or error message may carry besides its text: the names of printers (579, 580) or an error number
// (577).
using MessageExtra = std::variant<std::monostate, std::vector<std::string>, std::uint32_t>;

// The parts of the installer that their own source files provide register here when the program is loaded (a static
// object's constructor). A part that is not registered is left out: no such page, unattended answers to questions,
// no information box, no agreement to accept.
struct SetupAppParts {
    // The engine's questions and progress, answered by the installer's dialogs.
    std::unique_ptr<setup::SetupUi> (*makeUi)(CSetupApp& app) = nullptr;
    // The custom page (tab caption id).
    std::unique_ptr<CSetupPage> (*makeCustomPage)(win::UINT captionId) = nullptr;
    // An application page for an application word; fromCommandLine when the word came from /A.
    std::unique_ptr<CSetupPage> (*makeApplicationPage)(std::string_view word, bool fromCommandLine,
                                                       win::UINT captionId) = nullptr;
    // The removal page; with printers (a comma list of quoted "name,port" entries) it removes the applications
    // linked to them, else those the user chooses.
    std::unique_ptr<CSetupPage> (*makeRemovalPage)(win::UINT captionId, std::string_view printers) = nullptr;
    // An information box over the owner, with the title as caption, shown until it is destroyed.
    std::unique_ptr<appframe::CDialog> (*makeInfoBox)(appframe::CWnd* owner, std::string_view title,
                                                      std::string_view text) = nullptr;
    // The text viewer of the licence agreement: true when it closed with OK.
    bool (*showAgreement)(appframe::CWnd* owner, std::string_view textFile) = nullptr;
};
SetupAppParts& RegisteredParts();

class CSetupApp : public appframe::CWinApp, public setup::SetupContext {
    APPFRAME_DECLARE_RUNTIME_CLASS(CSetupApp)

public:
    CSetupApp();
    ~CSetupApp() override;

    win::BOOL InitInstance() override;
    // 0 when the result is 511 or 536, else the result id.
    int ExitInstance() override;

    // One setup pass.
    setup::SetupResultId RunSetup();
    // The option bits of the switch words in a command-line text; fills scriptFileName, productKey, printerPaths and
    // applicationList as a side effect.
    std::uint32_t ParseOptions(std::string_view text);
    // The window title (the application name) and, in uninstall mode, uninstallKeyPath.
    void BuildAppTitle();
    // Machine type, setup script, printer INF, script version and win.ini sections: 511, 552, 554 or 555.
    setup::SetupResultId LoadSetupScripts();
    bool FindSetupScript(std::string& path);
    // An installed printer's name becomes its driver's name.
    void ResolvePrinterDriverName(std::string& name);
    // The per-system printer INF directory of the [setup] section; empty when the script names none.
    std::string GetPrinterInfName() const;
    std::string GetPrinterInfPath() const;
    // Reads a script file and merges its sections into the list: 511, 552 or 555.
    setup::SetupResultId LoadScriptSections(std::string_view path, setup::SectionList& list);
    setup::MachineType DetectMachineType() const;
    // Deletes the files of the script's [deletefiles] lines in the directory, those not in use.
    void DeleteListedFiles(std::string_view directory);
    // The final or error message box of a result, and its log line; the box's answer (0 when none was shown).
    int ShowSetupMessage(win::HWND owner, std::string_view name, setup::SetupResultId id,
                         const MessageExtra& extra = {});
    int ShowSetupMessage(setup::SetupResultId id, const MessageExtra& extra = {})
    {
        return ShowSetupMessage(0, {}, id, extra);
    }
    // Lets queued window messages through while a step waits.
    void PumpWaitMessages();
    bool GetPathList(std::string& out) const;
    bool GetAppList(std::string& out) const;
    // The lines of a loaded section of the list (none: the script's sections); null when it is missing or empty.
    const std::vector<std::string>* GetSectionLinesById(const setup::SectionList* list, win::UINT id) const;
    const std::vector<std::string>* GetSectionLines(const setup::SectionList* list, std::string_view name) const;

    // The text of a string of the installer's resources, as the script's [message] section may replace it.
    std::string MessageText(win::UINT id) const;
    // The text of a string of the installer's resources.
    std::string LoadResourceText(win::UINT id) const;
    // Nothing is asked and no box is shown: nodisp, /I, /S or cdr.
    bool silentRun() const;
    // The engine's questions and progress.
    setup::SetupUi& ui() { return *ui_; }
    // The wait cursor, counted: on while any step that asked for it still runs.
    void BeginWaitCursor();
    void EndWaitCursor();

    // The facade of the system setup library, which also holds the setup script as its open INF.
    setup::CSetupLibrary setupLibrary;
    // uninstallKeyPath, sourcePath, scriptVersion, options, machineType, baseDirectory, productKey, scriptSections
    // and winIniSections are the context's.
    setup::SetupResultId resultId = setup::SetupResultId::Complete;
    std::string scriptFileName;  // /F
    std::string printerPaths;    // the /P list; during a /P pass the printer of that pass
    std::string applicationList; // /A words, and "remote"
    // The application pages of the pass, and in uninstall mode the removal page (first); owned by the pass.
    std::vector<std::unique_ptr<CSetupPage>> applicationPages;
    // The custom page of the pass (a CCustomPage); owned by the pass.
    std::unique_ptr<CSetupPage> customPage;
    win::HINSTANCE setupxModule = 0;
    // setup32.dll from the base directory, bound through the generic thunk: its module and ThunkEntry.
    setup::CSetup32 setup32;

private:
    void runPasses();
    bool activateRunningCopy() const;
    void logPassInformation(setup::SetupResultId result);
    setup::SetupResultId bindSetupLibraries();
    void chooseSourcePath();
    std::optional<setup::SetupResultId> answerStartMessage();
    setup::SetupResultId runSheet();

    std::unique_ptr<setup::SetupUi> ui_;
    setup::CModuleWatch moduleWatch_;
    int waitCursor_ = 0;
    win::HCURSOR savedCursor_ = 0;
};

// The installer's application object.
CSetupApp& TheSetupApp();

// True for the results that end the program with exit code 0.
bool IsSuccessResult(setup::SetupResultId id);

} // namespace setupapp
