// The ids of the installer's own resources that its dialogs, controls and windows use: dialog templates, control
// ids, strings and icons. The resources themselves are declared in setupresources.cpp and live in setup.exe.
#pragma once

#include "platform/win/types.h"

#include <string>

namespace setup {

enum class DialogId : win::WORD {
    SourcePath = 106,
    BrowseDirectory = 107,
    InfoBox = 108,
    ReplaceFile = 109,
    TextView = 111,
};

// Control ids of the templates. The directory dialog keeps the common dialog's own ids.
enum ControlId : int {
    IdMessage = 121,    // the prompt or message static
    IdPathBox = 122,    // the source path combo box
    IdNoteButton = 138, // the info box's button, the Browse and Replace-all buttons
    IdCopyText = 121,   // the progress window's text line placeholder
    IdCopyGauge = 122,  // and its gauge placeholder
    IdIconScrollBar = 143,
    IdBrowsePrompt = 1280,
    IdBrowseDirectoriesLabel = 1281,
    IdBrowseDrivesLabel = 1282,
    IdCurrentDirectory = 1088, // also the agreement's title line
    IdAgreementIntro = 1089,
    IdAgreementText = 1152,
    IdNetworkButton = 1037,
    IdHelpButton = 1038,
};

// The command that the info box's button sends to the window that showed it.
inline constexpr win::WPARAM InfoBoxButtonCommand = 4096;

enum StringId : win::UINT {
    StrBrowse = 138,
    StrYes = 139,
    StrNo = 140,
    StrReplaceAll = 141,
    StrDialogFace = 404,
    StrOk = 450,
    StrCancel = 451,
    StrBrowseTitle = 465,
    StrDirectories = 466,
    StrDrives = 467,
    StrNetwork = 468,
    StrReplaceQuestion = 506,
    StrReplaceQuestionSecondLine = 507,
    StrAgreementTitle = 521,
    StrAgreementIntro = 522,
    StrAccept = 523,
    StrDoNotAccept = 524,
    StrNoSourcePath = 569,
    StrHelp = 57669,
};

enum IconId : win::WORD {
    IconInstaller = 2,
    IconPrinter = 100,
};

// The module whose resources the installer's windows use: setup.exe itself, once the application has said so.
win::HINSTANCE InstallerInstance();
void SetInstallerInstance(win::HINSTANCE instance);

// The installer's title, the caption of its questions; set by the application.
const std::string& InstallerTitle();
void SetInstallerTitle(std::string title);

// Lets the pending messages through, and the application's idle work run, as the installer's waits do: through the
// pump that the application gives, else by dispatching what is queued.
void LetMessagesThrough();
void SetMessagePump(void (*pump)());

// A text of the installer's string table (code page 1252), empty when it has none.
std::string LoadInstallerString(win::UINT id);

} // namespace setup
