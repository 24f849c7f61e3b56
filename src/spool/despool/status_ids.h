// The identifiers of the despooler's resources, which the resource library supplies: the status window's dialog and
// its controls, the smaller dialogs, the pictures and the texts.
#pragma once

#include "platform/win/types.h"

namespace drainer::ids {

// Dialogs.
inline constexpr win::WORD StatusDialog = 15100;
inline constexpr win::WORD AboutDialog = 15200;
inline constexpr win::WORD OptionsDialog = 15300;
inline constexpr win::WORD ConfirmDialog = 15400;

// Controls of the status window.
enum Control : int {
    AboutButton = 0,
    HelpButton = 1,
    CancelButton = 2,
    DeviceName = 15000,
    OutputName = 15001,
    StatusLine = 15002,
    PageCounter = 15003,
    CopyCounter = 15004,
    ElapsedTime = 15006,
    PauseButton = 15007,
    OptionsButton = 15008,
    PictureFrame = 15009,
    ProgressBar = 15010,
    AboutText = 15011,
    PagesLabel = 15012,
    CopiesLabel = 15013,
    TimeLabel = 15014,
    // Job options and confirmation.
    ReprintPage = 15301,
    RestartDocument = 15302,
    StopAndHold = 15303,
    Yes = 15600,
    QuestionIcon = 15601,
    QuestionText = 15602,
};

// Bitmaps; the pause button's images are named.
inline constexpr win::WORD PrinterPicture = 15000;
inline constexpr win::WORD PausedOverlay = 15001;
inline constexpr win::WORD BusyOverlay = 15002;
inline constexpr const char* PlayImages = "PLAY0";
inline constexpr const char* PauseImages = "PAUSE0";
// The program's own icon, in drainer.exe.
inline constexpr win::WORD ProgramIcon = 100;

// Texts.
enum Text : win::UINT {
    LookKey = 6, // the win.ini key of the 3-D look
    DefaultCaption = 15000,
    CounterFormat = 15001,
    PagesLabelText = 15104,
    CopiesLabelText = 15105,
    TimeLabelText = 15108,
    IdleText = 15114,
    StatusBase = 15200, // 15201 stopping, 15202 paused, 15203-15219 the output's troubles
    MessageCaption = 16000,
    ErrorBase = 17000, // + the despooler's error code
    ClassFailed = 18000,
    WindowFailed = 18001,
    NoPortOrDevice = 18003,
    NoDriverEntry = 18004,
    DriverNotLoaded = 18005,
    DriverRefused = 18006,
};

// The despooler's own string, in drainer.exe: the extension of a driver file.
inline constexpr win::UINT DriverExtension = 1001;

// The help context of the status window.
inline constexpr win::DWORD HelpContext = 40;

} // namespace drainer::ids
