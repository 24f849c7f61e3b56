// The print-mode dialogs of the main page: the advanced dialog that edits every word of a print mode, and the save
// box that keeps, replaces or deletes a named setting in the named-settings file.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/user/dialog.h"
#include "src/driver/model/model_view.h"
#include "src/driver/settings/print_modes.h"

#include <optional>
#include <string>
#include <string_view>

namespace inkdrv {

// What the page hands the advanced dialog.
struct AdvancedParameters {
    DriverSettings* settings = nullptr;
    const std::uint8_t* block = nullptr;
    win::HWND page = 0;
};

// What the page hands the save box, and what the box gives back.
struct SaveBoxParameters {
    char name[36]{};
    std::int16_t chosenId = -1;
    win::HWND page = 0;
    win::WORD presetList = 0;
    const std::uint8_t* block = nullptr;
};

enum class SaveBoxResult : int { Cancelled = 0, SaveNew = 1, Delete = 2, Replace = 3 };

win::BOOL SettingDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL SaveBoxProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT EditProc(win::HWND edit, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT SaveDeleteEditProc(win::HWND edit, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

inline constexpr win::Export<35, "SETTINGDLGPROC", decltype(SettingDlgProc)> SETTINGDLGPROC;
inline constexpr win::Export<30, "SAVEBOXPROC", decltype(SaveBoxProc)> SAVEBOXPROC;
inline constexpr win::Export<31, "EDITPROC", decltype(EditProc)> EDITPROC;
inline constexpr win::Export<32, "SAVEDELETEEDITPROC", decltype(SaveDeleteEditProc)> SAVEDELETEEDITPROC;

// Named settings: the key of a name and id, the 16 words as the file holds them, and reading them back. A value
// that names a medium, ink, level, quality, halftoning, colour management or document type outside the model
// leaves the record as it was (false).
std::string NamedSettingKey(std::string_view name, int id);
std::string FormatNamedSetting(const PrintModeRecord& record);
bool ReadNamedSetting(PrintModeRecord& record, std::string_view value, const model::ModelView& block);
// Whether a name can be kept and found again in the file: not empty, not only spaces, no "=" or ";", no leading "[",
// at most 16 characters.
bool IsStorableName(std::string_view name);

} // namespace inkdrv
