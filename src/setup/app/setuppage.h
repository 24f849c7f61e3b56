// The base of every page of the setup sheet: the printer, custom, application and removal pages. It gathers the
// script's "setupinfo" sections for the page, keeps the printer selection, and offers the small operations that all
// pages share.
//
// Beside the operations every page has (visibility, bringing itself up to date for the chosen printer, moving its
// controls), the base declares what the setup pass and the install run ask of particular pages, answered by the page
// that is meant and left at the defaults by the others: the application page's word and selection, the custom
// page's printer choices, the removal page's applications.
#pragma once

#include "platform/appframe/appframe.h"
#include "src/setup/app/setupapp.h"
#include "src/setup/engine/printercomponent.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setupapp {

class CSetupPage : public appframe::CPropertyPage {
    APPFRAME_DECLARE_RUNTIME_CLASS(CSetupPage)
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    CSetupPage(win::UINT templateId, win::UINT captionId);

    // The page's own virtual operations.
    virtual bool IsPageVisible() { return true; }
    // Called before a page reads its state for the chosen printer.
    virtual void UpdateForPrinter() {}
    // Moves the page's controls right of or below the excepted window by dx and dy; true when anything moved.
    virtual bool ShiftControls(win::HWND except, int dx, int dy);

    // What the pass and the run ask of an application page: its application word, and whether it is selected for
    // installation.
    virtual std::string ApplicationWord() const { return {}; }
    virtual bool IsSelectedForInstall() const { return false; }
    // Of the custom page: the choices for the chosen printer, and forgetting the printer name chosen so that a
    // unique one is found again.
    virtual setup::PrinterChoices GetPrinterChoices() { return {}; }
    virtual void ResetPrinterName() {}
    // Of the removal page: the installed applications found (their number), whether one of them is shown to the
    // user (its record has no "invisible" mark), whether some are chosen for removal, and the next removal: the
    // chosen applications without an uninstall program are removed, from index on, and the first one that has one
    // is handed out (its caption and command); more tells whether applications are left. The answer is 536, or 592
    // when files of an application could not be deleted.
    virtual int CollectInstalledApps() { return 0; }
    virtual bool HasShownApplication() const { return false; }
    virtual bool HasChosenApplications() const { return false; }
    virtual setup::SetupResultId NextApplicationRemoval(std::vector<std::string>& removedFiles, std::uint16_t& index,
                                                        bool& more, std::string& caption, std::string& uninstallCommand)
    {
        (void)removedFiles;
        (void)index;
        (void)caption;
        (void)uninstallCommand;
        more = false;
        return setup::SetupResultId::RemovalComplete;
    }

    // Operations that all pages use.
    void EnableDlgItem(int id, bool enable) const;
    void SetDlgItemTextId(int id, win::UINT stringId) const;
    win::LRESULT SendDlgItemMsg(int id, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) const;
    static bool IsLptPortName(std::string_view name);
    static bool IsComPortName(std::string_view name);
    // The first line of the sections whose key is the printer (exact compare).
    static bool FindPrinterLine(std::string& line, const std::vector<const setup::ScriptSection*>& sections,
                                std::string_view printer);
    // The printer page's selection, through the page's sheet or else the application's main window.
    bool GetSelectedPrinterName(std::string& name) const;
    // The line of a loaded script section by key.
    static bool FindSetupLine(std::string_view section, std::string_view key, std::string& line, bool ignoreCase);
    static bool FindSetupLine(win::UINT sectionId, win::UINT keyId, std::string& line, bool ignoreCase);
    // The index of the entry whose field 1 is the text, else (when asked) the text added; -1 for an empty text.
    int AddListEntryUnique(int control, std::string_view text, bool add) const;
    int AddComboEntryUnique(int control, std::string_view text, bool add) const;
    // The drivers that an application depends on (the "dependentdrivers" lines); their number.
    int CollectDependentDrivers(std::string_view application, std::vector<std::string>& drivers) const;
    bool HasPrinterForDependentDrivers(std::string_view application) const;
    bool HasDependentDriverInSetupInfo(std::string_view application) const;
    // A registry value in a zero-filled global block one byte longer than the value (the caller frees it); 0 when
    // the key or the value is missing.
    static win::HGLOBAL ReadRegistryValue(win::HKEY root, std::string_view key, std::string_view valueName,
                                          win::DWORD* type, win::DWORD* size);

    // The script's "setupinfo" sections with their variants, gathered at construction.
    std::vector<const setup::ScriptSection*> setupinfoSections;
    // The printers chosen on the printer page, a comma list.
    std::string selectedPrinter;
};

} // namespace setupapp
