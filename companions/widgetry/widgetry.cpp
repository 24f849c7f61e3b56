// widgetry.dll: the 3-D look, picture controls and dialog helpers of the maker's control library.
#include "companions/widgetry/widgetry.h"

#include "companions/widgetry/controls.h"
#include "companions/widgetry/tabbed.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profiles.h"
#include "platform/user/controls.h"
#include "platform/user/draw3d.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace widgetry {

namespace {

// The library's shared state, made at its entry and freed at its exit.
struct State {
    // Kept because libraryExit must unregister the classes under the same instance that registered
    // them.
    HINSTANCE instance = 0;
    int sheets = 0; // nesting of startForSheet
    // One flag for the whole library, not one per window. dialogMessage3D does not read it but
    // goes by its look argument, so a caller passes the setting on itself.
    bool look3D = true;
    HBRUSH face = 0;
    HPEN light = 0, dark = 0, focus = 0, frame = 0;
    HBITMAP radios = 0, radiosSystem = 0;
    // The one buffer formatLength answers with; each call overwrites the text of the call before.
    char length[32]{};
};

State& state()
{
    static State instance;
    return instance;
}

constexpr WORD kRadioCell = 13;

// Frees whatever tools exist and forgets them, so that the next getter makes them anew. A handle a
// caller got earlier is dead after this, so callers should ask the getter at each use and not keep
// or delete what it returns.
void deleteTools()
{
    State& s = state();
    for (HGDIOBJ object : {HGDIOBJ(s.face), HGDIOBJ(s.light), HGDIOBJ(s.dark), HGDIOBJ(s.focus), HGDIOBJ(s.frame),
                           HGDIOBJ(s.radios), HGDIOBJ(s.radiosSystem)})
        if (object)
            DeleteObject(object);
    // Without the zeroes the getters would go on handing out deleted handles, and a second call
    // would delete them twice.
    s.face = 0, s.light = s.dark = s.focus = s.frame = 0, s.radios = s.radiosSystem = 0;
}

// A strip of radio-button images: row 0 unmarked, marked; row 1 the same in the face colour of the pages.
HBITMAP makeRadioStrip(COLORREF background)
{
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen, not dc: a new memory DC holds a monochrome bitmap, and a strip
    // compatible with it would lose its colours. With cells of 13 the strip is 26 by 26, and the
    // marked image of row 1 starts at (13, 13).
    const HBITMAP strip = CreateCompatibleBitmap(screen, 2 * kRadioCell, 2 * kRadioCell);
    ReleaseDC(0, screen);
    const HGDIOBJ old = SelectObject(dc, strip);
    const HBRUSH brush = CreateSolidBrush(background);
    const RECT all{0, 0, 2 * kRadioCell, 2 * kRadioCell};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    for (int row = 0; row < 2; ++row)
        for (int marked = 0; marked < 2; ++marked)
            user::drawRadioButton(dc, marked * kRadioCell, row * kRadioCell, marked != 0, false, false);
    // The strip has to leave the DC before it is returned, as a bitmap can be selected into only
    // one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return strip;
}

// ---- widgetry_BmpImg: keeps one bitmap and paints it centred ----

constexpr int kImageBitmap = 0; // window word: the bitmap

// Asks the parent for the background as a static control would, fills the whole client area with
// it, then lays the bitmap and, with WS_BORDER, a black frame on top.
void paintImage(HWND window)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const HWND parent = GetParent(window);
    // The low word carries the window and the high word the kind of control, which is how
    // dialogMessage3D takes the value apart. An answer of 0 means that the parent has no brush to
    // offer, and the system's face brush stands in.
    auto brush = HBRUSH(SendMessage(parent, WM_CTLCOLOR, dc, LPARAM(MAKELONG(window, CTLCOLOR_STATIC))));
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    if (const auto bitmap = HBITMAP(GetWindowWord(window, kImageBitmap))) {
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        // A bitmap 32 wide in a client area 100 wide starts at 34. One wider than the window gets
        // a negative start and is cut at both sides.
        const int x = (client.right - info.bmWidth) / 2;
        const int y = (client.bottom - info.bmHeight) / 2;
        // The zero width and height make drawBitmap use the bitmap's own size.
        drawBitmap(dc, bitmap, SHORT(x), SHORT(y), 0, 0);
    }
    if (GetWindowLong(window, GWL_STYLE) & WS_BORDER)
        FrameRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EndPaint(window, &paint);
}

LRESULT imageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paintImage(window);
        return 0;
    case IMG_SETBITMAP: {
        // The former handle goes back to the sender, which still owns it; the window neither
        // copies nor deletes bitmaps. A wParam of 0 leaves just the background.
        const WORD previous = SetWindowWord(window, kImageBitmap, WORD(wParam));
        // No erase is asked for, since paintImage fills the whole client area itself.
        InvalidateRect(window, nullptr, FALSE);
        return previous;
    }
    case WM_NCHITTEST:
        // The whole window counts as client area, so mouse messages arrive here as client
        // messages, the double click below among them.
        return HTCLIENT;
    case WM_LBUTTONDBLCLK: {
        // Double clicks reach the page, which may offer a choice of picture.
        POINT point{SHORT(LOWORD(DWORD(lParam))), SHORT(HIWORD(DWORD(lParam)))};
        // The parent expects the point in its own client coordinates, so it is mapped before it is
        // packed again.
        MapWindowPoints(window, GetParent(window), &point, 1);
        return SendMessage(GetParent(window), message, wParam, LPARAM(MAKELONG(point.x, point.y)));
    }
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// ---- widgetry_FrameClass: an etched group frame with its title ----

LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // HTTRANSPARENT lets the mouse through to the windows beneath, so a frame drawn round other
    // controls does not catch their clicks.
    if (message != WM_PAINT)
        return message == WM_NCHITTEST ? HTTRANSPARENT : DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The frame keeps no font of its own and measures and draws its title in the parent's.
    const HFONT font = HFONT(SendMessage(GetParent(window), WM_GETFONT, 0, 0));
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    RECT edge = client;
    // The upper line runs through the middle of the title: with a text height of 16 it lies 8
    // below the top of the window.
    edge.top += metrics.tmHeight / 2;
    user::drawEdge(dc, edge, user::Edge::Etched);
    char title[128]{};
    GetWindowText(window, title, sizeof title);
    if (title[0]) {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // The opaque text background wipes out the piece of the etched line behind the title, so
        // the edge has to be drawn before the text.
        SetBkMode(dc, OPAQUE);
        TextOut(dc, 8, 0, title, int(std::strlen(title)));
    }
    SelectObject(dc, old);
    EndPaint(window, &paint);
    return 0;
}

void registerClasses(HINSTANCE instance)
{
    WNDCLASS image;
    // CS_GLOBALCLASS lets other modules create the control by its class name. CS_DBLCLKS is needed
    // for the double click that imageProcedure passes to the parent.
    image.style = CS_GLOBALCLASS | CS_DBLCLKS;
    image.lpfnWndProc = imageProcedure;
    // Room for the single window word at kImageBitmap, which holds the bitmap's handle.
    image.cbWndExtra = 2;
    image.hInstance = instance;
    image.hCursor = LoadCursor(0, ResourceKey(IDC_ARROW));
    image.lpszClassName = kBitmapImageClass;
    RegisterClass(&image);
    WNDCLASS frame;
    frame.style = CS_GLOBALCLASS;
    frame.lpfnWndProc = frameProcedure;
    frame.hInstance = instance;
    frame.lpszClassName = kFrameClass;
    RegisterClass(&frame);
}

// Starts from a fresh state and registers the window classes. The answer is 0, meaning failure,
// when the control classes or the tab strip class cannot be registered.
int libraryEntry(HINSTANCE instance)
{
    state() = State{};
    state().instance = instance;
    registerClasses(instance);
    return registerControlClasses(instance) && registerTabStripClass(instance) ? 1 : 0;
}

// Deletes the tools whatever the sheet count says, then takes back the classes registered at
// entry.
int libraryExit(int)
{
    deleteTools();
    UnregisterClass(kBitmapImageClass, state().instance);
    UnregisterClass(kFrameClass, state().instance);
    unregisterControlClasses(state().instance);
    unregisterTabStripClass(state().instance);
    return 1;
}

} // namespace

WORD startForSheet(HINSTANCE)
{
    return WORD(++state().sheets);
}

// Undoes one startForSheet. After two starts the first stop only lowers the count to 1, and the
// second deletes the tools. A stop with the count at 0 does nothing.
void stopForSheet()
{
    if (state().sheets > 0 && --state().sheets == 0)
        deleteTools();
}

// The tools were made in the old system colours, so they are dropped and come back in the new ones
// at their next use. The sheet count stays as it is.
void systemColoursChanged()
{
    deleteTools();
}

WORD defaultIsFlat()
{
    return 0;
}

void setLook3D(WORD on)
{
    state().look3D = on != 0;
}

WORD look3D()
{
    return state().look3D ? 1 : 0;
}

void preparePage3D(HWND page)
{
    InvalidateRect(page, nullptr, TRUE);
}

// Sets the flag for the whole library although it is given one window; only that window is
// repainted here.
WORD switchWindow3D(HWND window, WORD on)
{
    setLook3D(on);
    InvalidateRect(window, nullptr, TRUE);
    return 1;
}

// Answers WM_CTLCOLOR with the face brush. An answer of 0 means the message was not dealt with and
// the caller should go on with its own handling.
LRESULT dialogMessage3D(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD look, WORD)
{
    // Fields and lists keep the window colour; the dialog, its statics and buttons take the face colour.
    const UINT kind = HIWORD(DWORD(lParam));
    if (message != WM_CTLCOLOR || !look || kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX)
        return 0;
    const HDC dc = HDC(wParam);
    // Text is drawn on the DC's background colour, so it must match the brush or each label would
    // stand in a box of another colour.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    (void)window;
    // The brush belongs to the library, and the dialog must not delete it.
    return LRESULT(faceBrush());
}

// Draws a sunken edge round a control, on the page itself and not in the control. Nothing
// remembers the edge, so it must be drawn again whenever the page is painted. The control must be
// a direct child of page.
void frameControl(HWND page, WORD id, WORD style)
{
    const HWND control = GetDlgItem(page, id);
    if (!control || !style || !IsWindowVisible(control))
        return;
    RECT rect;
    GetWindowRect(control, &rect);
    // A RECT is laid out as two POINTs, so both corners are mapped from screen to page coordinates
    // in one call.
    MapWindowPoints(0, page, reinterpret_cast<POINT*>(&rect), 2);
    // The edge lies outside the control: one from 10 to 50 is framed from 8 to 52.
    InflateRect(&rect, 2, 2);
    const HDC dc = GetDC(page);
    user::drawEdge(dc, rect, user::Edge::SunkenField);
    ReleaseDC(page, dc);
}

void adjustGroupRect(RECT* rect)
{
    if (rect)
        InflateRect(rect, -1, -1);
}

// Made at first use and kept until deleteTools runs; the pens and radio strips below follow the
// same pattern.
HBRUSH faceBrush()
{
    State& s = state();
    if (!s.face)
        s.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    return s.face;
}

HPEN lightPen()
{
    if (!state().light)
        state().light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    return state().light;
}

HPEN darkPen()
{
    if (!state().dark)
        state().dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    return state().dark;
}

HPEN focusPen()
{
    // Dotted pens need a width of 1; a wider one would be drawn solid.
    if (!state().focus)
        state().focus = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    return state().focus;
}

HPEN framePen()
{
    if (!state().frame)
        state().frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    return state().frame;
}

COLORREF separatorDark()
{
    return GetSysColor(COLOR_BTNSHADOW);
}

COLORREF separatorLight()
{
    return GetSysColor(COLOR_BTNHIGHLIGHT);
}

// White at all times, whatever the system colours are.
COLORREF pictureBackground()
{
    return RGB(255, 255, 255);
}

HBITMAP radioStrip()
{
    if (!state().radios)
        state().radios = makeRadioStrip(GetSysColor(COLOR_WINDOW));
    return state().radios;
}

HBITMAP radioStripSystem()
{
    if (!state().radiosSystem)
        state().radiosSystem = makeRadioStrip(GetSysColor(COLOR_WINDOW));
    return state().radiosSystem;
}

WORD radioCellWidth()
{
    return kRadioCell;
}

WORD radioCellHeight()
{
    return kRadioCell;
}

// Turns a count of device units into text, rounding to the nearest hundredth of an inch or tenth
// of a millimetre. The answer points into the shared state, so copy it before the next call.
const char* formatLength(LONG value, WORD unitsPerInch)
{
    char* out = state().length;
    // Without a resolution there is nothing to divide by, and the text is empty.
    if (unitsPerInch == 0) {
        out[0] = 0;
        return out;
    }
    if (measurementUnits() == WORD(Units::Inches)) {
        // 2480 units at 300 an inch give 248150 / 300 = 827, shown as "8.27 in". Adding half the
        // divisor rounds to the nearest.
        const LONG hundredths = (value * 100 + unitsPerInch / 2) / unitsPerInch;
        std::snprintf(out, sizeof state().length, "%ld.%02ld in", long(hundredths / 100), long(hundredths % 100));
    } else {
        // An inch is 254 tenths of a millimetre: 2480 units at 300 an inch give 630070 / 300 =
        // 2100.
        const LONG tenthsMm = (value * 254 + unitsPerInch / 2) / unitsPerInch;
        // 2100 tenths of a millimetre are 21 whole centimetres, and 2100 / 10 % 10 gives the
        // millimetre digit 0: "21.0 cm". The last digit is cut off, not rounded.
        std::snprintf(out, sizeof state().length, "%ld.%ld cm", long(tenthsMm / 100), long(tenthsMm / 10 % 10));
    }
    return out;
}

WORD measurementUnits()
{
    // Only the value 1 selects inches; a missing entry or any other number means metric.
    return GetProfileInt("intl", "iMeasure", 0) == 1 ? WORD(Units::Inches) : WORD(Units::Millimetres);
}

void drawBitmap(HDC dc, HBITMAP bitmap, SHORT x, SHORT y, SHORT width, SHORT height)
{
    if (!bitmap)
        return;
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, bitmap);
    // Both sizes must be positive to count. A width of 64 with a height of 0 draws at the bitmap's
    // own size in both directions.
    const bool sized = width > 0 && height > 0;
    drawSeeThrough(dc, x, y, sized ? width : info.bmWidth, sized ? height : info.bmHeight, source, info.bmWidth,
                   info.bmHeight);
    SelectObject(source, old);
    DeleteDC(source);
}

// Fills the rectangle from either form of a picture. When a bitmap is given it wins and the DIB is
// not looked at.
void drawDib(HDC dc, const RECT* rect, HGLOBAL dib, HBITMAP bitmap)
{
    if (!rect)
        return;
    if (bitmap) {
        // An empty rectangle passes a size of 0 on, so drawBitmap then draws the bitmap at its own
        // size.
        drawBitmap(dc, bitmap, SHORT(rect->left), SHORT(rect->top), SHORT(rect->right - rect->left),
                   SHORT(rect->bottom - rect->top));
        return;
    }
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!header)
        return;
    // In a packed DIB the rows follow the header and a table of 4-byte colours: with a 40-byte
    // header and 256 colours they start at byte 1064. dibColourCount locks the same block again,
    // which is fine because locks are counted.
    const BYTE* bits = reinterpret_cast<const BYTE*>(header) + header->biSize + 4 * dibColourCount(dib);
    StretchDIBits(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0, 0, header->biWidth,
                  header->biHeight, bits, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    GlobalUnlock(dib);
}

// Makes a bitmap for the screen from a packed DIB. The caller owns the new bitmap, and the DIB
// stays the caller's too.
HBITMAP dibToBitmap(HGLOBAL dib)
{
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
    if (!bytes)
        return 0;
    const HDC screen = GetDC(0);
    const HBITMAP bitmap = CreateBitmapFromPackedDib(screen, {bytes, GlobalSize(dib)});
    ReleaseDC(0, screen);
    GlobalUnlock(dib);
    return bitmap;
}

// A BMP file as a packed DIB (header, colour table, rows). Only uncompressed files with a 40-byte header, 1, 4, 8
// or 24 bits a pixel, whose rows all lie inside the file, are taken.
HGLOBAL loadBitmapFile(const char* path)
{
    OFSTRUCT info{};
    const HFILE file = path ? OpenFile(path, &info, OF_READ) : HFILE_ERROR;
    if (file == HFILE_ERROR)
        return 0;
    std::vector<BYTE> bytes;
    BYTE chunk[4096];
    // A failed read returns HFILE_ERROR, which as an unsigned number is greater than 0 and so
    // needs its own test. What was read until then is kept, and the size check further down
    // refuses it if rows are missing.
    for (UINT got; (got = _lread(file, chunk, sizeof chunk)) > 0 && got != UINT(HFILE_ERROR);)
        bytes.insert(bytes.end(), chunk, chunk + got);
    _lclose(file);
    constexpr std::size_t fileHeader = 14;
    if (bytes.size() < fileHeader + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M')
        return 0;
    BITMAPINFOHEADER header;
    // Copied out because the header starts at byte 14, where a structure with 32-bit fields is not
    // aligned.
    std::memcpy(&header, bytes.data() + fileHeader, sizeof header);
    const int bits = header.biBitCount;
    // These limits also keep the sizes computed below small. Requiring a positive height shuts out
    // top-down files, whose height is negative.
    if (header.biSize != 40 || header.biCompression != 0 || header.biWidth <= 0 || header.biHeight <= 0 ||
        header.biWidth > 4096 || header.biHeight > 4096 || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return 0;
    // A colour count of 0 in the header means the full table: 2, 16 or 256 entries for 1, 4 or 8
    // bits.
    const std::size_t colours = bits == 24 ? 0 : (header.biClrUsed ? header.biClrUsed : 1u << bits);
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits take 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes.
    const std::size_t stride = (std::size_t(header.biWidth) * std::size_t(bits) + 31) / 32 * 4;
    const std::size_t packed = 40 + colours * 4 + stride * std::size_t(header.biHeight);
    if (colours > 256 || bytes.size() < fileHeader + packed)
        return 0;
    // The caller owns this block and frees it. Only the packed part is copied, so bytes after the
    // last row are left out.
    const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, DWORD(packed));
    if (void* target = GlobalLock(dib)) {
        std::memcpy(target, bytes.data() + fileHeader, packed);
        GlobalUnlock(dib);
    }
    return dib;
}

WORD dibColourCount(HGLOBAL dib)
{
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!header)
        return 0;
    const WORD count =
        header->biBitCount > 8 ? 0 : WORD(header->biClrUsed ? header->biClrUsed : 1u << header->biBitCount);
    GlobalUnlock(dib);
    return count;
}

WORD controlOnShownPage(HWND page, WORD id)
{
    return onShownPage(page, id) ? 1 : 0;
}

WORD currentTab(HWND window)
{
    return shownTab(window);
}

// An id that is not found is passed over in silence, here and in showControl.
void enableControl(HWND page, WORD id, WORD enable)
{
    if (const HWND control = findControl(page, id))
        EnableWindow(control, enable != 0);
}

void showControl(HWND page, WORD id, WORD show)
{
    if (const HWND control = findControl(page, id))
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// Hides the one set before showing the other, so a control named in both ends up shown and
// enabled. Hidden controls are disabled as well, so they take no input while out of sight.
void swapControls(const ControlSwap* swap)
{
    if (!swap)
        return;
    for (WORD i = 0; i < swap->hiddenCount; ++i)
        ShowWindow(swap->hidden[i], SW_HIDE), EnableWindow(swap->hidden[i], FALSE);
    for (WORD i = 0; i < swap->shownCount; ++i)
        ShowWindow(swap->shown[i], SW_SHOW), EnableWindow(swap->shown[i], TRUE);
}

HWND dlgItem(HWND dialog, WORD id)
{
    return findControl(dialog, id);
}

// A radio group lies on one page: the one that holds its first button.
void checkRadio(HWND dialog, WORD first, WORD last, WORD chosen)
{
    const HWND button = findControl(dialog, first);
    // CheckRadioButton looks only among the direct children of the window it is given, so it needs
    // the button's parent, not the frame. If the first button is not found, dialog itself is used.
    CheckRadioButton(button ? GetParent(button) : dialog, first, last, chosen);
}

// 0 stands both for an unmarked button and for one that is not there; a three-state button can
// also answer 2.
WORD isChecked(HWND dialog, WORD id)
{
    const HWND button = findControl(dialog, id);
    return button ? WORD(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
}

// Sets this one button only. Others in a radio group keep their marks, so use checkRadio to move a
// choice.
void checkButton(HWND dialog, WORD id, WORD check)
{
    if (const HWND button = findControl(dialog, id))
        SendMessage(button, BM_SETCHECK, check, 0);
}

} // namespace widgetry

// The entry and exit functions are local to this file, so they are hooked up here. Each row of the
// table below pairs an Export, whose ordinal and signature the header fixes, with its function, so
// a new export needs a line in both places.
CORVEX_LIBRARY_ENTRY(widgetry::libraryEntry)
CORVEX_LIBRARY_EXIT(widgetry::libraryExit)

CORVEX_MODULE_EXPORTS(
    win::exported(widgetry::StartForSheet, &widgetry::startForSheet),
    win::exported(widgetry::StopForSheet, &widgetry::stopForSheet),
    win::exported(widgetry::FormatLength, &widgetry::formatLength),
    win::exported(widgetry::PictureBackground, &widgetry::pictureBackground),
    win::exported(widgetry::FaceBrush, &widgetry::faceBrush), win::exported(widgetry::LightPen, &widgetry::lightPen),
    win::exported(widgetry::DarkPen, &widgetry::darkPen), win::exported(widgetry::DrawBitmap, &widgetry::drawBitmap),
    win::exported(widgetry::DrawDib, &widgetry::drawDib),
    win::exported(widgetry::FrameControl, &widgetry::frameControl),
    win::exported(widgetry::EnableControl, &widgetry::enableControl),
    win::exported(widgetry::ShowControl, &widgetry::showControl),
    win::exported(widgetry::PreparePage3D, &widgetry::preparePage3D),
    win::exported(widgetry::ControlOnShownPage, &widgetry::controlOnShownPage),
    win::exported(widgetry::CurrentTab, &widgetry::currentTab),
    win::exported(widgetry::SeparatorDark, &widgetry::separatorDark),
    win::exported(widgetry::SeparatorLight, &widgetry::separatorLight),
    win::exported(widgetry::FocusPen, &widgetry::focusPen),
    win::exported(widgetry::DefaultIsFlat, &widgetry::defaultIsFlat),
    win::exported(widgetry::AdjustGroupRect, &widgetry::adjustGroupRect),
    win::exported(widgetry::SwitchWindow3D, &widgetry::switchWindow3D),
    win::exported(widgetry::DibToBitmap, &widgetry::dibToBitmap),
    win::exported(widgetry::SetLook3D, &widgetry::setLook3D), win::exported(widgetry::Look3D, &widgetry::look3D),
    win::exported(widgetry::MeasurementUnits, &widgetry::measurementUnits),
    win::exported(widgetry::DialogMessage3D, &widgetry::dialogMessage3D),
    win::exported(widgetry::LoadBitmapFile, &widgetry::loadBitmapFile),
    win::exported(widgetry::DibColourCount, &widgetry::dibColourCount),
    win::exported(widgetry::FramePen, &widgetry::framePen),
    win::exported(widgetry::RadioCellWidth, &widgetry::radioCellWidth),
    win::exported(widgetry::RadioCellHeight, &widgetry::radioCellHeight),
    win::exported(widgetry::RadioStrip, &widgetry::radioStrip),
    win::exported(widgetry::SystemColoursChanged, &widgetry::systemColoursChanged),
    win::exported(widgetry::SwapControls, &widgetry::swapControls),
    win::exported(widgetry::RadioStripSystem, &widgetry::radioStripSystem),
    win::exported(widgetry::DlgItem, &widgetry::dlgItem), win::exported(widgetry::CheckRadio, &widgetry::checkRadio),
    win::exported(widgetry::IsChecked, &widgetry::isChecked),
    win::exported(widgetry::CheckButton, &widgetry::checkButton),
    win::exported(widgetry::RunDialog, &widgetry::runDialog), win::exported(widgetry::SelectTab, &widgetry::selectTab),
    win::exported(widgetry::TabOfControl, &widgetry::tabOfControl),
    win::exported(widgetry::CreateFramedWindow, &widgetry::createFramedWindow))
