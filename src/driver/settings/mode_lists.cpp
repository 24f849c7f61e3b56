/*
 * Fills the combo boxes of the print-mode controls from the model's tables. Each filler empties
 * the box, walks one table and hands the rows it keeps to AddListEntry, which loads the text and
 * attaches a number to the entry. That number is the value behind the choice, such as a medium
 * index or a preset id, so it stays right wherever the box places the entry. Some fillers drop
 * repeats by comparing a row with the one before, which relies on equal rows lying together.
 */
#include "src/driver/settings/mode_lists.h"

#include "platform/kernel/profiles.h"
#include "platform/kernel/resources.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace inkdrv {

namespace {

// One more than the longest text, for the terminating null that LoadString writes within the given
// room.
constexpr int kTextRoom = 257; // a list entry: at most 256 characters
constexpr win::WORD kFirstPresetName = 20046;
constexpr win::WORD kFirstSignMark = 30352;
constexpr win::WORD kLastSignMarkBelowTheLast = 30356;
constexpr win::WORD kFirstSignEdit = 30323;
constexpr win::WORD kLastSignEdit = 30333;

void empty(win::HWND box)
{
    win::SendMessage(box, win::CB_RESETCONTENT, 0, 0);
}

} // namespace

bool DebugSwitchOn()
{
    // A missing file or key yields the default 0, so the switch is off unless the value is exactly
    // 1.
    return win::GetPrivateProfileInt("NKCORVEX", "DEBUG", 0, "XNKTEST.INI") == 1;
}

void DebugMessage(std::string_view routine)
{
    if (!DebugSwitchOn())
        return;
    const std::string caption(routine);
    win::MessageBox(0, "Not Found", caption.c_str(), win::MB_OK);
}

void AddListEntry(win::HWND box, win::HINSTANCE language, win::WORD textId, win::LPARAM itemData)
{
    // Zeroed so that a text that cannot be loaded gives an empty entry instead of stray
    // characters.
    char text[kTextRoom] = {};
    win::LoadString(language, textId, text, kTextRoom);
    // The position is taken from the answer, since a sorted box may insert the text anywhere. A
    // failed add answers with a negative code, and then there is no entry to carry the data.
    const auto index = win::SendMessage(box, win::CB_ADDSTRING, 0, win::LPARAM(text));
    if (index >= 0)
        win::SendMessage(box, win::CB_SETITEMDATA, win::WPARAM(index), itemData);
}

// The lookups get the member notFound_, not the parameter, which has been moved from by then. This
// needs notFound_ to stay declared before modes_, because members are initialised in order of
// declaration.
ModeLists::ModeLists(const model::ModelView& block, win::HINSTANCE language, NotFoundReporter notFound)
    : block_(block), language_(language), notFound_(std::move(notFound)), modes_(block, notFound_)
{
}

void ModeLists::add(win::HWND box, win::WORD textId, win::LPARAM itemData) const
{
    AddListEntry(box, language_, textId, itemData);
}

void ModeLists::found(bool any, std::string_view routine) const
{
    if (!any && notFound_)
        notFound_(routine);
}

// Reads the presets of colour format 1 whatever the current format is. Choices 1, 1, 2 give two
// entries, with the texts 20047 and 20048. An empty table is reported even if the named settings
// then fill the box.
void ModeLists::FillPresetCmb(win::HWND box, const std::function<void(win::HWND)>& fillNamedSettings) const
{
    empty(box);
    const auto presets = block_.presets(1);
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (i == 0 || presets[i].choice != presets[i - 1].choice)
            add(box, win::WORD(kFirstPresetName + presets[i].choice), presets[i].choice);
    found(!presets.empty(), "FillPresetCmb");
    if (fillNamedSettings)
        fillNamedSettings(box);
}

void ModeLists::FillMediaCmbAuto(win::HWND box, const DriverSettings& settings) const
{
    empty(box);
    const auto slides = block_.slides(settings.colourFormatIndex);
    bool any = false;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        // Only the first row of a run is added, as a medium has a row for each point of its slide
        // bar.
        if (i > 0 && slides[i].mediaCode == slides[i - 1].mediaCode)
            continue;
        add(box, slides[i].mediaNameId, modes_.papType2Idx(slides[i].mediaCode));
        any = true;
    }
    found(any, "FillMediaCmbAuto");
}

// Has no check for repeats: each row with the current preset becomes an entry, so a medium appears
// as often as it has such rows.
void ModeLists::FillMediaCmbPreset(win::HWND box, const DriverSettings& settings) const
{
    empty(box);
    bool any = false;
    for (const auto& preset : block_.presets(settings.colourFormatIndex)) {
        if (preset.choice != settings.NMANUALINDEX)
            continue;
        add(box, preset.mediaNameId, modes_.papType2Idx(preset.mediaCode));
        any = true;
    }
    found(any, "FillMediaCmbPreset");
}

void ModeLists::FillMediaCmbManual(win::HWND box, const PrintModeRecord& record) const
{
    empty(box);
    bool any = false;
    std::int16_t previous = -1;
    for (const auto& row : block_.printModes(std::uint16_t(record.colourFormat))) {
        if (row.resolutionLevel != record.resolutionLevel)
            continue;
        // previous moves only on rows of the wanted level, so rows of other levels in between do
        // not split a run. The test of any lets the first row through even when its code equals
        // the initial -1.
        if (!any || row.mediaCode != previous)
            add(box, row.mediaNameId, modes_.papType2Idx(row.mediaCode));
        previous = row.mediaCode;
        any = true;
    }
    found(any, "FillMediaCmbManual");
}

void ModeLists::FillRenderList(win::HWND box, const DriverSettings& settings) const
{
    empty(box);
    // Without a current row the box stays empty, and nothing is reported.
    const auto* row = modes_.currentRow(settings);
    if (!row)
        return;
    const auto renders = block_.renderTypes();
    for (const auto index : row->allowedRenders) {
        // A negative index ends the list of allowed renders; an index beyond the model's table is
        // merely skipped.
        if (index < 0)
            break;
        if (std::size_t(index) < renders.size())
            add(box, renders[std::size_t(index)].nameId, index);
    }
}

void ModeLists::FillResolutionLevelList(win::HWND box) const
{
    empty(box);
    // The data is the level's own number, the value LoadLevelName compares with NRESOLUTIONID, and
    // not its place in the table.
    for (const auto& level : block_.header().resolutionLevels)
        add(box, level.customNameId, level.level);
}

void ModeLists::FillDocumentTypeList(win::HWND box) const
{
    empty(box);
    const auto types = block_.documentTypes();
    for (std::size_t i = 0; i < types.size(); ++i)
        add(box, types[i].nameId, win::LPARAM(i));
}

std::string ModeLists::LoadLevelName(const DriverSettings& settings, LevelName which) const
{
    for (const auto& level : block_.header().resolutionLevels) {
        if (level.level != settings.NRESOLUTIONID)
            continue;
        char text[kTextRoom] = {};
        win::LoadString(language_, which == LevelName::Custom ? level.customNameId : level.automaticNameId, text,
                        kTextRoom);
        return text;
    }
    return {};
}

// For example, "Draft" and 3 give "Draft;3".
std::string AppendSettingId(const std::string& text, int id)
{
    return text + ";" + std::to_string(id);
}

// Edit fields lie two ids apart: mark 30352 gives 30323, 30354 gives 30327 and 30356 gives 30331.
// Any higher mark gives 30333. An id below 30352 is not checked for.
win::WORD SliderToEdit(win::WORD signMarkId)
{
    if (signMarkId > kLastSignMarkBelowTheLast)
        return kLastSignEdit;
    return win::WORD(kFirstSignEdit + 2 * (signMarkId - kFirstSignMark));
}

std::string CopyText256(std::string_view text)
{
    return std::string(text.substr(0, 256));
}

} // namespace inkdrv
