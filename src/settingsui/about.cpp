// The About box of the sheet and its version item, the package's version text, and the resource library's standard
// paper names.
#include "companions/resbank/settingskit.h"
#include "platform/kernel/files.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/version.h"
#include "src/settingsui/kit.h"
#include "src/settingsui/sheet.h"
#include "src/settingsui/widgetrylink.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

namespace settingsui {

using namespace resbank::kit;

namespace {

constexpr int kVersionText = 21001, kPicture = 21002, kText = 21003, kLegal = 21004;
constexpr std::size_t kWorkBuffer = 2000;

// The text every caller shares; each call rebuilds it.
std::string& versionText()
{
    static std::string text;
    return text;
}

std::optional<std::vector<BYTE>> versionBlock(const std::string& path)
{
    DWORD handle = 0;
    const DWORD size = win::GetFileVersionInfoSize(path, &handle);
    if (size == 0 || size > kWorkBuffer)
        return std::nullopt;
    std::vector<BYTE> block(size);
    if (!win::GetFileVersionInfo(path, handle, size, block.data()))
        return std::nullopt;
    return block;
}

std::string versionString(const std::vector<BYTE>& block, const char* name)
{
    const void* value = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\080904E4\\") + name;
    if (!win::VerQueryValue(block.data(), key, &value, &length) || !value)
        return "";
    return std::string(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
}

std::string versionOf(const std::string& path)
{
    const auto block = versionBlock(path);
    if (!block)
        return loadString(resourceLibrary(), IDS_NO_VERSION, 30);
    std::string version = versionString(*block, "FileVersion");
    const void* value = nullptr;
    UINT length = 0;
    const win::VS_FIXEDFILEINFO* fixed = nullptr;
    if (win::VerQueryValue(block->data(), "\\", &value, &length) && length >= sizeof(win::VS_FIXEDFILEINFO))
        fixed = static_cast<const win::VS_FIXEDFILEINFO*>(value);
    if (version.empty() && fixed) {
        char text[32];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(fixed->dwProductVersionMS >> 16),
                      unsigned(fixed->dwProductVersionMS & 0xFFFF), unsigned(fixed->dwProductVersionLS >> 16),
                      unsigned(fixed->dwProductVersionLS & 0xFFFF));
        version = text;
    }
    if (fixed && (fixed->dwFileFlags & 1)) // VS_FF_DEBUG
        version += " " + loadString(resourceLibrary(), IDS_DEBUG_BUILD);
    return version;
}

std::string moduleFile(HINSTANCE module)
{
    char path[260]{};
    win::GetModuleFileName(module, path, sizeof path);
    return path;
}

std::string searchedFile(const char* name)
{
    win::OFSTRUCT found{};
    if (win::OpenFile(name, &found, win::OF_EXIST | win::OF_SEARCH) == win::HFILE_ERROR)
        return "";
    return found.szPathName;
}

void addLine(WORD label, const std::string& version)
{
    versionText() += loadString(resourceLibrary(), label, 80) + "\t" + version + "\n";
}

void addFileLine(WORD label, const std::string& path, bool fromFirstDigit = false)
{
    std::string version = path.empty() ? loadString(resourceLibrary(), IDS_NO_VERSION, 30) : versionOf(path);
    if (fromFirstDigit && !path.empty()) {
        const auto digit = std::find_if(version.begin(), version.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        version.erase(version.begin(), digit);
    }
    addLine(label, version);
}

// A copy of the version text for each control that shows it, kept while the control lives.
std::map<HWND, std::string>& attachedTexts()
{
    static std::map<HWND, std::string> texts;
    return texts;
}

// ---- the About item ----

void initialise(HWND page, SheetRecord& r)
{
    if (!exists(page, kVersionText) && !exists(page, kPicture) && !exists(page, kText) && !exists(page, kLegal))
        return;
    const auto& h = r.model.header();
    if (h.aboutPictureId && exists(page, kPicture))
        setPicture(page, kPicture, loadBitmap(r.templates, h.aboutPictureId));
    if (h.aboutModelTextId && exists(page, kText))
        SetDlgItemText(page, kText, loadString(r.templates, h.aboutModelTextId, 128).c_str());
    if (const HWND versions = GetDlgItem(page, kVersionText))
        attachedTexts()[versions] = packageVersionText(r.driver, r.templates);
    if (exists(page, kLegal)) {
        const auto block = versionBlock(moduleFile(r.templates));
        SetDlgItemText(page, kLegal, block ? versionString(*block, "LegalCopyright").c_str() : "");
    }
}

void paint(HWND page, SheetRecord&, win::HDC dc)
{
    const HWND versions = GetDlgItem(page, kVersionText);
    const auto attached = attachedTexts().find(versions);
    if (!versions || attached == attachedTexts().end())
        return;
    const std::string* text = &attached->second;
    win::RECT rect;
    GetWindowRect(versions, &rect);
    MapWindowPoints(0, page, reinterpret_cast<win::POINT*>(&rect), 2);
    const win::HGDIOBJ old = win::SelectObject(dc, win::HGDIOBJ(SendMessage(page, win::WM_GETFONT, 0, 0)));
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, win::GetSysColor(win::COLOR_BTNTEXT));
    win::DrawText(dc, text->c_str(), int(text->size()), &rect,
                  win::DT_EXPANDTABS | win::DT_TABSTOP | (25u << 8) | win::DT_NOPREFIX);
    win::SelectObject(dc, old);
}

void destroy(HWND page, SheetRecord&)
{
    attachedTexts().erase(GetDlgItem(page, kVersionText));
}

} // namespace

const char* packageVersionText(HINSTANCE moduleA, HINSTANCE moduleB)
{
    versionText().clear();
    if (moduleA) {
        const std::string path = moduleFile(moduleA);
        const auto block = versionBlock(path);
        std::string description = block ? versionString(*block, "FileDescription") : "";
        if (description.empty())
            description = loadString(resourceLibrary(), IDS_NO_DESCRIPTION, 40);
        versionText() += description + "\n\n";
        addFileLine(IDS_LABEL_MODULE_A, path);
    }
    if (moduleB)
        addFileLine(IDS_LABEL_MODULE_B, moduleFile(moduleB));
    addFileLine(IDS_LABEL_PAGEKIT, moduleFile(kitInstance()));
    addFileLine(IDS_LABEL_RESBANK, moduleFile(resourceLibrary()));
    addFileLine(IDS_LABEL_JOBDESK, searchedFile("jobdesk.exe"));
    addFileLine(IDS_LABEL_DRAINER, searchedFile("drainer.exe"));
    addFileLine(IDS_LABEL_SPOOLREC, searchedFile("spoolrec.dll"));
    addFileLine(IDS_LABEL_WIDGETRY, searchedFile("widgetry.dll"), true);
    return versionText().c_str();
}

const char* getPackageVersionText(HINSTANCE moduleA, HINSTANCE moduleB)
{
    return packageVersionText(moduleA, moduleB);
}

const Item& aboutItem()
{
    static const Item item{initialise, nullptr, paint, destroy, nullptr, nullptr};
    return item;
}

win::BOOL aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* r = reinterpret_cast<SheetRecord*>(message == win::WM_INITDIALOG ? lParam
                                                                           : GetWindowLongPtr(dialog, win::DWL_USER));
    switch (message) {
    case win::WM_INITDIALOG:
        SetWindowLongPtr(dialog, win::DWL_USER, lParam);
        if (r)
            aboutItem().initialise(dialog, *r);
        return TRUE;
    case win::WM_PAINT: {
        win::PAINTSTRUCT ps;
        const win::HDC dc = BeginPaint(dialog, &ps);
        if (r)
            aboutItem().paint(dialog, *r, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case win::WM_CTLCOLOR:
    case win::WM_ACTIVATEAPP:
    case win::WM_NCPAINT:
    case win::WM_NCACTIVATE:
        return win::BOOL(wg::dialogMessage3D(dialog, message, wParam, lParam, wg::look3D(), 92));
    case win::WM_COMMAND:
        if (wParam == win::IDOK || wParam == win::IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    case win::WM_DESTROY:
        if (r)
            aboutItem().destroy(dialog, *r);
        return TRUE;
    default:
        return FALSE;
    }
}

void showAboutDialog(HWND page, SheetRecord& r)
{
    const WORD id = WORD(r.descriptor->aboutTemplate);
    const HINSTANCE module = id <= 30000 ? resourceLibrary() : r.templates;
    win::DialogBoxParam(module, win::ResourceKey(id), r.systemPath ? GetParent(page) : page, aboutDialogProc,
                        reinterpret_cast<LPARAM>(&r));
}

} // namespace settingsui
