// What every step of the installation engine reads of the running installer: its options, the system it runs on,
// the loaded setup script and win.ini sections, its directories and keys; and the result ids that every step returns.
//
// The installer application owns one SetupContext for its run; the engine's steps take it by reference. What the
// engine must ask of the person at the PC (a disk, a replace decision, a yes or no) goes through SetupUi, so that an
// unattended run, the installer's dialogs and the tests each answer in their own way.
#pragma once

#include "platform/win/types.h"
#include "src/setup/engine/script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The result of an installer step: the string id whose text is the step's final message.
enum class SetupResultId : std::uint16_t {
    NothingToInstall = 500,
    InsertDisk = 501,
    InsertLabelledDisk = 502,
    ReplaceQuestion = 506,
    ReplaceQuestionSecondLine = 507,
    InstallingPrinter = 508,
    CompleteRestart = 509,
    Cancelled = 510,
    Complete = 511,
    UpdatingPortSettings = 517,
    RestoringPortSettings = 518,
    CompleteRestartApplications = 520,
    NothingToRemove = 531,
    DeleteUnusedFilesQuestion = 533,
    DefaultPrinterMoved = 534,
    NoPrinterLeft = 535,
    RemovalComplete = 536,
    RemovalCompleteRestart = 537,
    MachinePcAt = 550,
    MachinePc98 = 551,
    NoMemory = 552,
    StoppedByScript = 553,
    WrongMachineDisk = 554,
    ScriptMissing = 555,
    SourceUnreadable = 556,
    DiskMayBeDamaged = 557,
    WinIniUnreadable = 558,
    LibraryNotLoaded = 559,
    CopyFailed = 560,
    DriverNotInstalled = 561,
    PrinterNotInstalled = 562,
    WindowsUnstable = 563,
    DriverInUse = 564,
    CloseApplications = 565,
    PrinterNotInScript = 566,
    DirectoryNotCreated = 567,
    DiskFull = 568,
    NotAdministrator = 571,
    PrintProcessorMissing = 572,
    LanguageMonitorMissing = 573,
    PortDriverNotInstalled = 574,
    PrintersInUse = 575,
    PrintersInUseNt3 = 576,
    ModuleError = 577,
    NoUsablePort = 578,
    ApplicationNeedsPrinter = 579,
    ApplicationNeedsPrinters = 580,
    DriverNotRemoved = 590,
    PrinterNotRemoved = 591,
    ApplicationFilesInUse = 592,
    PortDriverNotRestored = 593,
};

// The option word of the command line and the script's [setup] options.
enum SetupOption : std::uint32_t {
    OptionForcePcAt = 0x0001,
    OptionNoDisplay = 0x0002,
    OptionUninstall = 0x0004,
    OptionUnattended = 0x0008,
    OptionFromInstalledDriver = 0x0010,
    OptionApplicationsOnly = 0x0020,
    OptionCalledByInstaller = 0x0040,
    OptionLog = 0x0080,
    OptionScriptFile = 0x0100,
    OptionNoCopyGauge = 0x0200,
    OptionNoPopup = 0x0400,
    OptionNoDuplicate = 0x0800,
    OptionDuplicate = 0x1000,
    OptionHelp = 0x8000,
    OptionSkipUninstallBatch = 0x01000000,
};

enum class MachineType : std::uint16_t { PcAt = 0, Pc98 = 1 };

class CSetup32;

struct SetupContext {
    std::uint32_t options = OptionLog;
    MachineType machineType = MachineType::PcAt;
    std::uint16_t scriptVersion = 0x400;
    std::string baseDirectory;           // of the setup script and the source files
    std::string hiddenWindowClass;       // the system's hidden window that is told of new printers; empty: none
    std::string sourcePath;              // the installation source path; empty: the base directory
    std::string installerPath;           // the installer program's own file
    std::string productKey;              // /K, else [setup] oemdriver
    std::string uninstallKeyPath;        // below HKEY_LOCAL_MACHINE, once the Uninstall entry is written or found
    std::string title;                   // the installer's title, the caption of its boxes
    const CSetup32* companion = nullptr; // setup32.dll, once bound; none: its answers are missing
    SectionList scriptSections;
    SectionList winIniSections; // [ports], [PrinterPorts] and [devices] as loaded at start

    bool has(SetupOption option) const { return (options & option) != 0; }
    bool silent() const { return has(OptionNoDisplay) || has(OptionCalledByInstaller); }
    const std::string& source() const { return sourcePath.empty() ? baseDirectory : sourcePath; }
    // The words that choose section variants: the machine and the running Windows.
    SystemWords systemWords() const;
    std::vector<const ScriptSection*> sections(std::string_view name) const;
};

// The replace dialog's answers.
enum class ReplaceAnswer { KeepCurrent, Replace, ReplaceAll, Cancel };

// What the engine asks of the person at the PC and shows to them. The default answers are those of an unattended
// run: no disk is inserted, existing files are kept, questions are answered yes, nothing is shown.
class SetupUi {
public:
    virtual ~SetupUi() = default;
    // The source path of the wanted disk, or none when the person cancels.
    virtual std::optional<std::string> askForSourceDisk(std::string_view message, std::string_view currentPath);
    virtual ReplaceAnswer askReplace(std::string_view message);
    virtual bool askYesNo(std::string_view message);
    virtual void showMessage(std::string_view message);
    // A message under a caption of its own rather than the installer's title; by default as showMessage.
    virtual void showCaptionedMessage(std::string_view caption, std::string_view message);
    // The window that owns the installer's boxes, handed to the system where it shows one of its own; 0: none.
    virtual win::HWND ownerWindow() const { return 0; }

    // The copy progress: begun with the number of files, a step per file; true from step() when cancelled.
    virtual void beginProgress(std::size_t fileCount, bool cancellable);
    virtual bool step(std::string_view sourcePath);
    virtual void endProgress();
};

} // namespace setup
