// The choice lists of the print-mode controls: media, presets, halftoning, resolution levels and document types, each
// filled from the ModelBlock's print-mode tables with the language library's names; and the debug switch that
// reports a lookup that found nothing.
#pragma once

#include "platform/win/types.h"
#include "src/driver/model/model_view.h"
#include "src/driver/settings/driver_settings.h"
#include "src/driver/settings/print_modes.h"

#include <functional>
#include <string>
#include <string_view>

namespace inkdrv {

// The debug switch: "DEBUG" in section [NKCORVEX] of XNKTEST.INI, on only with the value 1. Read afresh each time.
bool DebugSwitchOn();
// With the switch on, a box "Not Found" captioned with the routine's name.
void DebugMessage(std::string_view routine);

// Appends a language-library text (at most 256 characters) to a combo box and gives the new entry its item data.
void AddListEntry(win::HWND box, win::HINSTANCE language, win::WORD textId, win::LPARAM itemData);

// The two names of a resolution level: for choosing by hand and the advanced dialog, or for the slide bar.
enum class LevelName { Custom, Automatic };

class ModeLists {
public:
    // Lookups that find nothing are reported through `notFound`; by default to the debug switch.
    ModeLists(const model::ModelView& block, win::HINSTANCE language, NotFoundReporter notFound = &DebugMessage);

    // Each first empties the box.
    // One entry for each preset id, named by text 20046 + id; then the named settings, when a filler is given.
    void FillPresetCmb(win::HWND box, const std::function<void(win::HWND)>& fillNamedSettings = {}) const;
    // The media of the settings' colour format that have a slide bar, that have the current preset, and that have
    // print modes at the record's resolution level; each entry's data is the medium's index.
    void FillMediaCmbAuto(win::HWND box, const DriverSettings& settings) const;
    void FillMediaCmbPreset(win::HWND box, const DriverSettings& settings) const;
    void FillMediaCmbManual(win::HWND box, const PrintModeRecord& record) const;
    // The halftoning the current print mode allows; each entry's data is the render index.
    void FillRenderList(win::HWND box, const DriverSettings& settings) const;
    void FillResolutionLevelList(win::HWND box) const;
    void FillDocumentTypeList(win::HWND box) const;

    // The name of the settings' resolution level; empty when the level is not in the table.
    std::string LoadLevelName(const DriverSettings& settings, LevelName which) const;

private:
    void add(win::HWND box, win::WORD textId, win::LPARAM itemData) const;
    void found(bool any, std::string_view routine) const;

    const model::ModelView& block_;
    win::HINSTANCE language_;
    NotFoundReporter notFound_;
    PrintModes modes_;
};

// Small text routines of the print-mode dialogs.
std::string AppendSettingId(const std::string& text, int id); // "text;id"
win::WORD SliderToEdit(win::WORD signMarkId);                 // a sign mark's edit field
std::string CopyText256(std::string_view text);               // at most 256 characters

} // namespace inkdrv
