// The colour-adjustment item: slide bars for brightness, contrast, saturation and the colour balances, the two
// model-dependent check boxes, the ICM radio groups, and a picture whose palette is re-coloured with the current
// adjustments so that their effect can be seen.
#include "companions/resbank/settingskit.h"
#include "platform/commdlg/commdlg.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls.h"
#include "src/raster/system.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/sheet.h"
#include "src/settingsui/widgetrylink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace settingsui {

using namespace resbank::kit;
namespace flag = inkdrv::settings_flag;
namespace capability = model::capability;

namespace {

// A bar index from 0 to 5 ties the item together: added to kFirstBar it gives the slide bar, added
// to kFirstValueText the percentage text, and in adjustment() it picks the settings field. The
// three orders must stay in step.
constexpr int kFirstBar = 20900; // brightness, contrast, saturation, red, green, blue
constexpr int kFirstValueText = 20970;
constexpr int kDotSize = 21118, kDriverManaged = 21119;
constexpr int kFirstMethod = 20911, kFirstIntent = 20921;
constexpr int kModeButton = 20976, kModeGroup = 21120;
constexpr int kPicture = 20980;
// For the balance bars 2 to 5, this holds the bar, its value text and two companion controls at
// bar + 219 and bar + 90. Bar 20902, for instance, goes with 20972, 21121 and 20992.
// refreshColour() reaches them by those same offsets, so renumbering one means changing both
// places.
constexpr int kBalanceSet[] = {21121, 20902, 21122, 20903, 21123, 20904, 21124, 20905,
                               20972, 20973, 20974, 20975, 20992, 20993, 20994, 20995};
constexpr int kIcmSet[] = {20911, 20912, 20913, 20921, 20922, 20923};
// The whole balance set plus the mode group, the mode button and the driver-managed check box. The
// ICM radio buttons are not in it, which fits layOutMode(), where a model without colour
// management counts as showing them.
constexpr int kHiddenWithoutManagement[] = {21120, 21121, 20992, 20902, 20972, 21122, 20993, 20903, 20973, 21123,
                                            20994, 20904, 20974, 21124, 20995, 20905, 20975, 21119, 20976};
// Luminance weights in 16.16: 0.3, 0.59, 0.11.
constexpr long kWeights[3] = {19661, 38666, 7209};

// Returns a pointer into s, so callers can both read and write the field. The index is not checked
// and must be 0 to 5.
SHORT* adjustment(DriverSettings& s, int bar)
{
    SHORT* fields[] = {&s.brightness, &s.contrast, &s.saturation, &s.redBalance, &s.greenBalance, &s.blueBalance};
    return fields[bar];
}

bool hasManagement(const SheetRecord& r)
{
    return r.model.header().capabilities & capability::ColourManagement;
}

// Null when the stored index lies beyond the model's table, so callers must test the result before
// use.
const model::ColourFormatRow* colourFormatRow(const SheetRecord& r)
{
    const auto rows = r.model.colourFormats();
    return r.working.colourFormatIndex < rows.size() ? &rows[r.working.colourFormatIndex] : nullptr;
}

// Settings above version 0x1040 keep the method and intent in the DEVMODE fields. Others keep them
// as 16-bit words at byte offsets 122 and 124 of the settings. The rest of the item goes through
// this function and setIcmValue(), so it needn't know which layout applies.
DWORD icmValue(const SheetRecord& r, bool intent)
{
    if (r.settingsVersion > 0x1040)
        return intent ? r.working.dm.dmICMIntent : r.working.dm.dmICMMethod;
    const auto* bytes = reinterpret_cast<const BYTE*>(&r.working);
    WORD value;
    std::memcpy(&value, bytes + (intent ? 124 : 122), 2);
    return value;
}

// The mirror of icmValue(): the version test and the offsets must be the same in both. In the
// older layout the value is cut to 16 bits, which is ample for the 1 to 3 of the radio buttons.
void setIcmValue(SheetRecord& r, bool intent, DWORD value)
{
    if (r.settingsVersion > 0x1040) {
        (intent ? r.working.dm.dmICMIntent : r.working.dm.dmICMMethod) = value;
        return;
    }
    const WORD narrow = WORD(value);
    std::memcpy(reinterpret_cast<BYTE*>(&r.working) + (intent ? 124 : 122), &narrow, 2);
}

// The picture path is a character string that starts devmodeSize bytes into the settings. Writers
// in this item limit it to kSettingsTailSize, terminator included.
char* path(DriverSettings& s, const SheetRecord& r)
{
    return reinterpret_cast<char*>(&s) + r.devmodeSize;
}

void showControl(HWND page, const SheetRecord& r, int id, bool shown)
{
    if (r.systemPath) {
        if (const HWND control = GetDlgItem(page, id))
            ShowWindow(control, shown ? win::SW_SHOW : win::SW_HIDE);
    } else {
        wg::showControl(page, WORD(id), shown);
    }
}

// Swaps the ICM radio buttons and the balance controls, which take turns on the page. Mode 1 shows
// the ICM set; another mode shows the balances, provided the model has colour management. Controls
// absent from the dialog template are skipped.
void layOutMode(HWND page, SheetRecord& r)
{
    const bool icmShown = !hasManagement(r) || r.colourMode == 1;
    std::vector<HWND> shown, hidden;
    for (int id : kIcmSet)
        if (const HWND c = GetDlgItem(page, id))
            (icmShown ? shown : hidden).push_back(c);
    for (int id : kBalanceSet)
        if (const HWND c = GetDlgItem(page, id))
            (icmShown ? hidden : shown).push_back(c);
    // The swap record merely points into the two vectors, so they must stay alive and unchanged
    // until swapControls() returns.
    const widgetry::ControlSwap swap{shown.data(), WORD(shown.size()), hidden.data(), WORD(hidden.size())};
    wg::swapControls(&swap);
    // The button names the set it would bring up and the group box names the one now visible,
    // hence the opposite choices of string.
    SetDlgItemText(page, kModeButton,
                   loadString(resourceLibrary(), icmShown ? IDS_SHOW_BALANCE : IDS_SHOW_ICM, 80).c_str());
    SetDlgItemText(page, kModeGroup,
                   loadString(resourceLibrary(), icmShown ? IDS_SHOW_ICM : IDS_SHOW_BALANCE, 80).c_str());
    // Makes the next showIcm() write the radio buttons and balance states even if no setting has
    // changed.
    r.rewriteIcmRadios = true;
    r.working.flags |= flag::PageChanged;
}

// Frees the coloured bitmap and the loaded DIB and zeroes both handles. The zeroes matter:
// preparePicture() takes a zero handle as the sign to load or build again.
void dropPicture(SheetRecord& r)
{
    if (r.previewBitmap)
        win::DeleteObject(r.previewBitmap);
    if (r.previewDib)
        win::GlobalFree(r.previewDib);
    r.previewBitmap = 0;
    r.previewDib = 0;
}

// The page itself paints the picture, in paint(), so the control's screen rectangle is mapped to
// page coordinates and that part of the page is invalidated. The background is not erased first.
void invalidatePicture(HWND page)
{
    if (const HWND picture = GetDlgItem(page, kPicture)) {
        win::RECT rect;
        GetWindowRect(picture, &rect);
        MapWindowPoints(0, page, reinterpret_cast<win::POINT*>(&rect), 2);
        InvalidateRect(page, &rect, FALSE);
    }
}

void initialise(HWND page, SheetRecord& r)
{
    const BYTE caps = r.model.header().capabilities;
    // The range of -50 to 50 is the one colourScroll() clamps to; the two must agree. Brightness
    // and contrast get it on every model, the other four bars only with colour management.
    for (int bar = 0; bar < 2; ++bar)
        if (const HWND control = GetDlgItem(page, kFirstBar + bar))
            win::SetScrollRange(control, win::SB_CTL, -50, 50, FALSE);
    showControl(page, r, kDotSize, caps & capability::DotSizeAdjustment);
    if (caps & capability::ColourManagement) {
        for (int bar = 2; bar < 6; ++bar)
            if (const HWND control = GetDlgItem(page, kFirstBar + bar))
                win::SetScrollRange(control, win::SB_CTL, -50, 50, FALSE);
        showControl(page, r, kDriverManaged, caps & capability::DriverColourManagement);
        if (exists(page, kModeButton)) {
            // A page with the mode button opens with the ICM radio buttons in view.
            r.colourMode = 1;
            layOutMode(page, r);
        }
    } else {
        for (int id : kHiddenWithoutManagement)
            showControl(page, r, id, false);
    }
    if (const HWND picture = GetDlgItem(page, kPicture)) {
        char name[16]{};
        win::GetClassName(picture, name, sizeof name);
        // A picture control of class Button is left alone by paint() and colourDoubleClick().
        r.colourPictureIsButton = sameText(name, "Button");
        const auto density = pagekit::sys::resource(100), inverse = pagekit::sys::resource(101);
        // The tables are taken as a pair or not at all, since recolour() needs both. Without them
        // it draws the picture in grey.
        if (density && inverse) {
            r.densityTable.assign(density->begin(), density->end());
            r.inverseTable.assign(inverse->begin(), inverse->end());
        }
    }
}

void showValue(HWND page, int bar, SHORT value)
{
    if (const HWND control = GetDlgItem(page, kFirstBar + bar))
        win::SetScrollPos(control, win::SB_CTL, value, TRUE);
    char text[16];
    // Positive values get an explicit plus sign, negative ones bring their own: 5 gives "+5%", 0
    // gives "0%" and -5 gives "-5%".
    std::snprintf(text, sizeof text, "%s%d%%", value > 0 ? "+" : "", int(value));
    if (exists(page, kFirstValueText + bar))
        SetDlgItemText(page, kFirstValueText + bar, text);
}

// Enables the ICM radio buttons and balance controls according to colour format, document type and
// method, then sets the radio marks. It writes to the controls only where something differs or a
// rewrite was requested.
void showIcm(HWND page, SheetRecord& r)
{
    const auto* format = colourFormatRow(r);
    const auto* type = chosenDocumentType(r);
    const bool colour = format && format->channelCount > 1;
    const bool methods = colourTest(r);
    // Intents need a format with more than one channel, a document type without automatic colour
    // analysis, and a method other than 1. Choosing method 1 therefore greys the intent group on
    // the next pass.
    const bool intents = colour && !(type && type->autoColourAnalysis) && icmValue(r, false) != 1;
    bool stateChanged = false;
    for (int i = 0; i < 3; ++i) {
        // The second method (i is 1, value 2) also needs a DEVMODE of version 0x400 or later.
        // restore() keeps to the same rule when it picks the default.
        const bool method = methods && (i != 1 || r.working.dm.dmSpecVersion >= 0x400);
        for (const auto& [id, enable] : {std::pair{kFirstMethod + i, method}, std::pair{kFirstIntent + i, intents}})
            if (const HWND control = GetDlgItem(page, id); control && bool(IsWindowEnabled(control)) != enable) {
                EnableWindow(control, enable);
                stateChanged = true;
            }
    }
    if (r.dirty || r.rewriteIcmRadios || stateChanged) {
        auto check = [&](int first, bool enabled, DWORD value) {
            // Value 2 with first 20911 selects 20912. A disabled group, or a value outside 1 to 3,
            // gives 0, which matches no button in the group and so leaves it without a mark.
            const int chosen = enabled && value >= 1 && value <= 3 ? first + int(value) - 1 : 0;
            if (r.systemPath)
                CheckRadioButton(page, first, first + 2, chosen);
            else
                wg::checkRadio(page, WORD(first), WORD(first + 2), WORD(chosen));
        };
        if (exists(page, kFirstMethod))
            check(kFirstMethod, methods, icmValue(r, false));
        if (exists(page, kFirstIntent))
            check(kFirstIntent, intents, icmValue(r, true));
    }
    // Automatic colour analysis keeps the balances enabled, although it disables the intents.
    const bool balances = colour || (type && type->autoColourAnalysis);
    if (r.dirty || r.rewriteIcmRadios || r.shown.colourFormatIndex != r.working.colourFormatIndex ||
        r.shown.documentTypeIndex != r.working.documentTypeIndex)
        for (int id : kBalanceSet)
            if (const HWND control = GetDlgItem(page, id))
                EnableWindow(control, balances);
    r.rewriteIcmRadios = false;
}

void show(HWND page, SheetRecord& r)
{
    // Compares what was last shown with the working settings, covering everything that affects the
    // picture: colour format, path and the six adjustments.
    bool changed = r.dirty || r.shown.colourFormatIndex != r.working.colourFormatIndex ||
                   !sameText(path(r.shown, r), path(r.working, r));
    for (int bar = 0; bar < 6; ++bar)
        changed = changed || *adjustment(r.shown, bar) != *adjustment(r.working, bar);
    if (changed) {
        // Only the coloured bitmap goes; the DIB stays loaded. The next paint finds no bitmap and
        // has preparePicture() recolour the palette, without reading the file again.
        if (r.previewBitmap)
            win::DeleteObject(r.previewBitmap);
        r.previewBitmap = 0;
        invalidatePicture(page);
    }
    for (int bar = 0; bar < 2; ++bar)
        showValue(page, bar, *adjustment(r.working, bar));
    if (const HWND dot = GetDlgItem(page, kDotSize))
        SendMessage(dot, win::BM_SETCHECK, r.working.flags & flag::DotSizeAdjustment ? 1 : 0, 0);
    if (!hasManagement(r))
        return;
    showIcm(page, r);
    for (int bar = 2; bar < 6; ++bar)
        showValue(page, bar, *adjustment(r.working, bar));
    if (const HWND managed = GetDlgItem(page, kDriverManaged))
        SendMessage(managed, win::BM_SETCHECK, r.working.flags & flag::DriverColourManaged ? 1 : 0, 0);
}

// ---- the preview ----

int clampByte(long v)
{
    return int(std::clamp<long>(v, 0, 255));
}

// Reads one 16-bit entry from the byte table. The value must be 0 to 255 and the table at least
// 512 bytes long; recolour() checks the size and clamps its inputs beforehand.
WORD densityOf(const SheetRecord& r, int value)
{
    WORD d = 0;
    std::memcpy(&d, r.densityTable.data() + 2 * value, 2);
    return d;
}

// Rewrites palette entries in place. In the colour case a pixel value is shifted by its balance,
// turned into a density, mixed across channels for saturation, turned back into a value, and last
// adjusted for contrast and brightness. The reserved byte is not touched.
void recolour(const SheetRecord& r, BYTE* entries, int count, bool colour)
{
    const DriverSettings& w = r.working;
    const long contrast = w.contrast, brightness = w.brightness;
    auto finish = [&](long v) {
        // Contrast stretches the distance from mid-grey 128 and brightness adds a share of 255.
        // With v 200, contrast 20 and brightness 10, the terms are 14 and 25, giving 239. The
        // result may leave the byte range, hence the clamp.
        v += ((v - 128) * contrast + 50) / 100 + (brightness * 255) / 100;
        return clampByte(v);
    };
    for (int i = 0; i < count; ++i) {
        BYTE* e = entries + 4 * i; // blue, green, red, reserved
        if (!colour || r.densityTable.size() < 512 || r.inverseTable.size() < 2287) {
            // Integer luminance: the weights add up to 256 and the 128 rounds to nearest. Pure
            // red, 255, becomes 77.
            const long y = long((e[1] * 151 + e[2] * 77 + e[0] * 28 + 128) >> 8) & 0xFF;
            e[0] = e[1] = e[2] = BYTE(finish(y));
            continue;
        }
        // Puts the channels in red, green, blue order, as kWeights expects, although the entry is
        // stored blue first. A balance of 10 adds 26 to its channel.
        const int in[3] = {clampByte(e[2] + (w.redBalance * 255 + 50) / 100),
                           clampByte(e[1] + (w.greenBalance * 255 + 50) / 100),
                           clampByte(e[0] + (w.blueBalance * 255 + 50) / 100)};
        const long long s =
            (static_cast<long long>(w.saturation) * 65536 * 2 / 100 + 1) / 2; // saturation / 100 in 16.16
        int out[3];
        for (int channel = 0; channel < 3; ++channel) {
            long long acc = 0;
            for (int j = 0; j < 3; ++j) {
                const long long delta = channel == j ? 65536 : 0;
                long long product = (delta - kWeights[j]) * s;
                product = (product + (1LL << 15)) >> 16; // nearest
                // One cell of the saturation matrix in 16.16. At saturation 0 it is the identity,
                // so each channel keeps its own density. At 50, s is 32768 and the red row becomes
                // 88474, -19333 and -3604: more of red itself, less of the other two.
                const long long m = delta + product;
                // The factor 8 carries three extra fraction bits through the sum; the shift by 3
                // after the loop rounds them away.
                acc += (static_cast<long long>(densityOf(r, in[j])) * 8 * m + (1LL << 15)) >> 16;
            }
            // The upper limit 18288 divided by 8 gives index 2286, the last one covered by the
            // size test of 2287 above. Negative sums, which strong saturation can produce, end at
            // 0.
            acc = std::clamp<long long>((acc + 4) >> 3, 0, 18288);
            out[channel] = finish(r.inverseTable[std::size_t(acc / 8)]);
        }
        e[2] = BYTE(out[0]), e[1] = BYTE(out[1]), e[0] = BYTE(out[2]);
    }
}

// Brings the DIB and the coloured bitmap up to date, doing just the part that is absent. With a
// bitmap already present it changes nothing, so whoever changes an adjustment must have the bitmap
// deleted first, as show() does.
void preparePicture(SheetRecord& r)
{
    char* file = path(r.working, r);
    if (!r.previewDib && file[0]) {
        r.previewDib = wg::loadBitmapFile(file);
        if (r.previewDib && r.savedColours.empty()) {
            const WORD count = wg::dibColourCount(r.previewDib);
            const auto* bytes = static_cast<const BYTE*>(win::GlobalLock(r.previewDib));
            // The palette follows the 40-byte bitmap header, four bytes a colour. This untouched
            // copy is taken before the first recolouring.
            r.savedColours.assign(bytes + 40, bytes + 40 + 4 * count);
            win::GlobalUnlock(r.previewDib);
        }
    }
    if (!r.previewDib || r.previewBitmap)
        return;
    auto* bytes = static_cast<BYTE*>(win::GlobalLock(r.previewDib));
    // Each pass starts from the saved palette, otherwise adjustments would pile up on colours
    // already changed. The smaller of the two sizes keeps the copy within both buffers.
    const std::size_t size = std::min<std::size_t>(r.savedColours.size(), 4u * wg::dibColourCount(r.previewDib));
    std::memcpy(bytes + 40, r.savedColours.data(), size);
    recolour(r, bytes + 40, int(size / 4), colourTest(r));
    win::GlobalUnlock(r.previewDib);
    // The bitmap is built from the DIB, so this has to follow the recolouring.
    r.previewBitmap = wg::dibToBitmap(r.previewDib);
}

void paint(HWND page, SheetRecord& r, win::HDC dc)
{
    const HWND picture = GetDlgItem(page, kPicture);
    if (!picture || r.colourPictureIsButton)
        return;
    win::RECT rect;
    GetWindowRect(picture, &rect);
    MapWindowPoints(0, page, reinterpret_cast<win::POINT*>(&rect), 2);
    preparePicture(r);
    if (r.previewDib)
        wg::drawDib(dc, &rect, r.previewDib, r.previewBitmap);
    else
        win::FillRect(dc, &rect, wg::faceBrush());
}

// Lets the user pick a picture file and returns true only when a new path was written to the
// working settings. Cancelling leaves the path as it was.
bool chooseFile(HWND page, SheetRecord& r)
{
    if (!(r.working.flags & flag::SheetStoresResult)) {
        win::MessageBox(
            page,
            loadString(resourceLibrary(), windows95() ? IDS_NO_PICTURE_CHOICE_95 : IDS_NO_PICTURE_CHOICE_31).c_str(),
            loadString(resourceLibrary(), IDS_PICTURE_TITLE).c_str(), win::MB_ICONINFORMATION);
        return false;
    }
    std::string current = path(r.working, r);
    const auto split = current.find_last_of("\\:");
    // Splits after the last backslash or colon, so "C:\PICS\A.BMP" gives "C:\PICS\" and "A.BMP",
    // while "C:A.BMP" gives "C:" and "A.BMP".
    std::string directory = split == std::string::npos ? "" : current.substr(0, split + 1);
    std::string name = split == std::string::npos ? current : current.substr(split + 1);
    std::string filter = loadString(resourceLibrary(), IDS_PICTURE_FILTER);
    if (!filter.empty()) {
        // The resource string ends with its own separator character, whichever that is. Turning
        // each one into a null gives the null-separated list the file dialog expects, and the
        // terminator of c_str() adds the second null that closes it.
        const char separator = filter.back();
        std::replace(filter.begin(), filter.end(), separator, '\0');
    }
    char file[256]{}, title[256]{};
    std::snprintf(file, sizeof file, "%s", name.c_str());
    const std::string caption = loadString(resourceLibrary(), IDS_PICTURE_TITLE);
    win::OPENFILENAME ofn;
    ofn.hwndOwner = r.systemPath ? GetParent(page) : page;
    // The structure holds bare pointers, so the filter, directory and caption strings must outlive
    // the dialog call.
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = directory.c_str();
    ofn.lpstrTitle = caption.c_str();
    ofn.Flags = win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST | win::OFN_FILEMUSTEXIST;
    // Before Windows 95 the file dialog takes the sheet's 3-D look through the kit's plain hook.
    if (!windows95()) {
        ofn.Flags |= win::OFN_ENABLEHOOK;
        ofn.lpfnHook = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            return UINT(plainSubDialogProc(dialog, message, wParam, lParam));
        };
    }
    if (!win::GetOpenFileName(&ofn))
        return false;
    std::snprintf(path(r.working, r), inkdrv::kSettingsTailSize, "%s", file);
    return true;
}

// Puts defaults into the working settings: all of them when asked, otherwise those whose controls
// onPage() reports for this page. The two check boxes default to on where the model has the
// capability and to off elsewhere.
void restore(HWND page, SheetRecord& r, bool all)
{
    const BYTE caps = r.model.header().capabilities;
    if (all || onPage(page, r, kDotSize))
        r.working.flags = WORD(caps & capability::DotSizeAdjustment ? r.working.flags | flag::DotSizeAdjustment
                                                                    : r.working.flags & ~flag::DotSizeAdjustment);
    if (all || onPage(page, r, kDriverManaged))
        r.working.flags =
            WORD(caps & capability::DriverColourManagement ? r.working.flags | flag::DriverColourManaged
                                                           : r.working.flags & ~flag::DriverColourManaged);
    for (int bar = 0; bar < 6; ++bar)
        if (all || onPage(page, r, kFirstBar + bar))
            *adjustment(r.working, bar) = 0;
    if (caps & capability::ColourManagement) {
        const auto& h = r.model.header();
        if (all || onPage(page, r, kFirstMethod))
            setIcmValue(r, false,
                        h.defaultIcmMethod == 2 && r.working.dm.dmSpecVersion < 0x400 ? 3 : h.defaultIcmMethod);
        if (all || onPage(page, r, kFirstIntent))
            setIcmValue(r, true, h.defaultIcmIntent);
    }
    if (all || onPage(page, r, kPicture)) {
        // The model's own picture path comes first; a zero id or an empty string falls back to the
        // general default.
        const WORD id = r.model.header().colourBitmapPathId;
        std::string text = id ? loadString(r.templates, id, 260) : "";
        if (text.empty())
            text = loadString(resourceLibrary(), IDS_DEFAULT_PICTURE_PATH, 260);
        std::snprintf(path(r.working, r), inkdrv::kSettingsTailSize, "%s", text.c_str());
        dropPicture(r);
    }
}

// Returns true when the control belongs to this item, whether or not a setting changed. mark() is
// called only on a real change, so clicking the radio button already chosen has no effect.
bool command(HWND page, SheetRecord& r, WORD id, WORD, HWND control)
{
    auto setValue = [&](bool intent, DWORD value) {
        if (icmValue(r, intent) != value) {
            setIcmValue(r, intent, value);
            mark(r);
        }
    };
    if (id >= kFirstMethod && id < kFirstMethod + 3) {
        // The radio buttons are numbered in value order from 1, so 20912 stores method 2.
        setValue(false, DWORD(id - kFirstMethod + 1));
        return true;
    }
    if (id >= kFirstIntent && id < kFirstIntent + 3) {
        setValue(true, DWORD(id - kFirstIntent + 1));
        return true;
    }
    if (id == kDotSize || id == kDriverManaged) {
        const WORD bit = id == kDotSize ? flag::DotSizeAdjustment : flag::DriverColourManaged;
        const bool checked = SendMessage(control, win::BM_GETCHECK, 0, 0) != 0;
        if (checked != bool(r.working.flags & bit)) {
            r.working.flags = WORD(checked ? r.working.flags | bit : r.working.flags & ~bit);
            mark(r);
        }
        return true;
    }
    if (id == kModeButton) {
        r.colourMode = r.colourMode == 1 ? 2 : 1;
        layOutMode(page, r);
        return true;
    }
    return id == kPicture;
}

void destroy(HWND page, SheetRecord& r)
{
    if (const HWND picture = GetDlgItem(page, kPicture); picture) {
        r.densityTable.clear();
        r.inverseTable.clear();
        dropPicture(r);
    }
    // Where the page has the driver-managed check box, its flag decides the method left in the
    // settings: 3 when set, 1 when clear. This replaces a method chosen by radio button.
    if (exists(page, kDriverManaged))
        setIcmValue(r, false, r.working.flags & flag::DriverColourManaged ? 3 : 1);
}

// Asks the handler about each of the six bars and applies its answer: bit 0 enables the controls,
// bit 1 shows them. Returns true if an adjustment differs afterwards.
bool refreshColour(HWND page, SheetRecord& r)
{
    // The handler is given the record and may alter the adjustments, so a copy is kept to compare
    // against once all six calls are done.
    DriverSettings before = r.working;
    for (int bar = 0; bar < 6; ++bar) {
        const WORD state = askHandler(r, SettingsItemSlot::ColourAdjustments, SHORT(bar));
        const int id = kFirstBar + bar;
        auto apply = [&](int control, bool byEnable) {
            if (const HWND c = GetDlgItem(page, control)) {
                if (byEnable)
                    EnableWindow(c, state & 1);
                ShowWindow(c, state & 2 ? win::SW_SHOW : win::SW_HIDE);
            }
        };
        apply(id, true);
        if (bar >= 2) {
            apply(id + 219, true);
            apply(id + 70, true);
            // This companion is shown or hidden with its bar, but its enabled state is left alone.
            apply(id + 90, false);
        }
    }
    for (int bar = 0; bar < 6; ++bar)
        if (*adjustment(before, bar) != *adjustment(r.working, bar)) {
            mark(r);
            return true;
        }
    return false;
}

} // namespace

const Item& colourItem()
{
    // The functions are listed in the order of the fields of Item, so the order here must follow
    // that type.
    static const Item item{initialise, show, paint, destroy, restore, command};
    return item;
}

Refresh colourRefresh()
{
    return refreshColour;
}

// Turns a scroll message into a new adjustment value. Returns 0 for a null bar or one outside the
// six, 1 once handled. The thumb is not moved here; showValue() does that from the stored value.
win::LRESULT colourScroll(HWND, SheetRecord& r, WORD code, SHORT position, HWND bar)
{
    const int id = bar ? GetDlgCtrlID(bar) : 0;
    if (id < kFirstBar || id >= kFirstBar + 6)
        return 0;
    SHORT& value = *adjustment(r.working, id - kFirstBar);
    // Steps count from the control's present position. Other scroll codes keep that position.
    int next = win::GetScrollPos(bar, win::SB_CTL);
    switch (code) {
    case win::SB_LINEUP:
        next -= 1;
        break;
    case win::SB_LINEDOWN:
        next += 1;
        break;
    case win::SB_PAGEUP:
        next -= 10;
        break;
    case win::SB_PAGEDOWN:
        next += 10;
        break;
    case win::SB_THUMBPOSITION:
    case win::SB_THUMBTRACK:
        next = position;
        break;
    case win::SB_TOP:
        next = -50;
        break;
    case win::SB_BOTTOM:
        next = 50;
        break;
    default:
        break;
    }
    // A page step down from 45 reaches 55 and is stored as 50.
    value = SHORT(std::clamp(next, -50, 50));
    mark(r);
    return 1;
}

// The point must be in page coordinates, as the picture's rectangle is mapped to those before the
// test.
void colourDoubleClick(HWND page, SheetRecord& r, win::POINT point)
{
    const HWND picture = GetDlgItem(page, kPicture);
    if (!picture || r.colourPictureIsButton)
        return;
    win::RECT rect;
    GetWindowRect(picture, &rect);
    MapWindowPoints(0, page, reinterpret_cast<win::POINT*>(&rect), 2);
    if (!PtInRect(&rect, point) || !chooseFile(page, r))
        return;
    dropPicture(r);
    // With the saved palette empty, preparePicture() takes a fresh one from the new file instead
    // of laying the old colours over it.
    r.savedColours.clear();
    preparePicture(r);
    // The file is loaded at once to see whether it yields a picture. If not, the working path goes
    // back to the one last shown.
    if (!r.previewDib)
        std::snprintf(path(r.working, r), inkdrv::kSettingsTailSize, "%s", path(r.shown, r));
    mark(r);
}

// Passes just the colour, activation and non-client paint messages to the kit's 3-D handling.
// FALSE for the rest leaves them to the dialog's normal processing.
win::BOOL plainSubDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == win::WM_CTLCOLOR || message == win::WM_ACTIVATEAPP || message == win::WM_NCPAINT ||
        message == win::WM_NCACTIVATE)
        return win::BOOL(wg::dialogMessage3D(dialog, message, wParam, lParam, wg::look3D(), 88));
    return FALSE;
}

} // namespace settingsui
