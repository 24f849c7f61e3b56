// The printer page's view of the printers that can be installed or removed: a grid of large icons with wrapped
// labels, with its own sunken frame and vertical scroll bar, single or multiple selection, a focus item moved with
// the arrow keys, and a notification to the parent (WM_COMMAND, code 0x1400) whenever the selection changes.
//
// CIconItem is one entry, CIconResource one icon image shared by every entry that names the same source, CIconWnd the
// view and CPrinterWnd the printer page's variant: double-clicking a printer accepts the page, and icons never move.
#pragma once

#include "platform/appframe/appframe.h"
#include "platform/user/user.h"
#include "src/setup/engine/setup32call.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace setup {

// The notification code of a selection change, in the high word of lParam.
inline constexpr win::WORD IconViewSelectionChanged = 0x1400;

// An icon image: a resource id of the installer's icons, or the path of an icon file. Loaded on first use.
class CIconResource {
public:
    using Source = std::variant<win::WORD, std::string>;
    explicit CIconResource(Source source) : source_(std::move(source)) {}
    ~CIconResource();
    CIconResource(const CIconResource&) = delete;
    CIconResource& operator=(const CIconResource&) = delete;

    const Source& source() const { return source_; }
    // Loads the image when it is not loaded yet; false when there is none to be had.
    bool Load();
    win::HBITMAP colour() const { return colour_; }
    win::HBITMAP mask() const { return mask_; }

private:
    bool loadResource(win::WORD id);
    bool loadFile(const std::string& path);

    Source source_;
    bool tried_ = false;
    win::HBITMAP colour_ = 0;
    win::HBITMAP mask_ = 0;
};

class CIconItem {
public:
    CIconItem(std::string name, std::string secondText, CIconResource* image);
    virtual ~CIconItem() = default;

    const std::string& name() const { return name_; }
    const std::string& secondText() const { return secondText_; }
    const std::string& label() const { return label_; }
    CIconResource* image() const { return image_; }
    win::POINT position{};
    win::RECT labelRect{};
    bool hasLabelRect = false;
    bool selected = false;

    bool HitTest(win::POINT at) const;

    // Lays the text out in lines no wider than the rectangle: measuring (DT_CALCRECT, which sets the rectangle's
    // bottom and may widen it) or drawing each line. The line height.
    virtual int DrawLabelText(win::HDC dc, const char* text, int length, win::RECT& rect, win::UINT flags) const;
    virtual void DrawLabelLine(win::HDC dc, int x, int y, const char* text, int length, const win::RECT& rect,
                               win::UINT flags) const;

private:
    std::string name_;
    std::string secondText_;
    std::string label_;
    CIconResource* image_;
};

class CIconWnd : public appframe::CWnd {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // The labels' font is the icon font of the user's window metrics, read through the 32-bit companion when the
    // installer has bound it.
    explicit CIconWnd(bool multipleSelection, const CSetup32* setup32 = nullptr);
    ~CIconWnd() override;

    virtual bool Create(win::DWORD style, const win::RECT& rect, win::HWND parent, int id);
    win::HWND GetSafeHwnd() const { return m_hWnd; }

    // 1 when the item is there afterwards (added now, or there already), 0 when memory ran out. The image is an
    // icon id of the installer's resources or the path of an icon file.
    int AddItem(const std::string& name, const char* secondText, CIconResource::Source image);
    CIconItem* GetItem(int index) const;
    int GetItemCount() const { return int(items_.size()); }
    int GetSelectedCount() const;
    int GetSelectedItems(win::WORD* indexes, int capacity) const;
    void SelectItem(int index, bool add);
    int focusItem() const { return focus_; }
    virtual int GrowToFirstRow();
    virtual void EnsureVisible();
    win::HWND scrollBar() const { return scrollBar_; }
    int imageCount() const { return int(images_.size()); }

protected:
    win::LRESULT OnCreate();
    void OnPaint();
    void OnLButtonDown(win::WPARAM keys, win::LPARAM lParam);
    win::LRESULT OnGetDlgCode();
    void OnKeyDown(win::WPARAM key, win::LPARAM lParam);
    void OnVScroll(win::WPARAM code, win::LPARAM lParam);
    void OnActivate(win::WPARAM state, win::LPARAM lParam);
    void OnSetFocus();
    void OnKillFocus();
    win::LRESULT OnNcDestroy();

    virtual void PrepareDC(win::HDC dc);
    // The hooks of moving icons by dragging; the base view moves nothing.
    virtual void DragFeedback(win::POINT) { dragging_ = false; }
    virtual void Drop(win::POINT) {}

    void notifyParent() const;
    bool dragging_ = false;
    bool doubleClickPending_ = false;

private:
    void layout();
    void paint();
    void drawItem(win::HDC dc, const CIconItem& item, bool highlighted);
    void redrawItem(const CIconItem& item);
    void showFocus(bool shown);
    void setSelected(CIconItem& item, bool selected);
    void deselectAll();
    int hitTest(win::POINT at) const;
    void onButtonDown(win::WPARAM keys, win::POINT at);
    void onKeyDown(win::WPARAM key, int repeat);
    void onScroll(win::WPARAM code, int thumb);
    void onActivate(bool active);
    void setScrollPosition(int position);
    win::RECT innerRect() const;
    int scrollPosition() const;
    int scrollMaximum() const;
    win::POINT toView(win::LPARAM lParam) const;

    std::vector<std::unique_ptr<CIconItem>> items_;
    std::vector<std::unique_ptr<CIconResource>> images_;
    win::HFONT font_ = 0;
    win::HWND scrollBar_ = 0;
    bool multiple_;
    bool active_ = false;
    bool focusOnFocus_ = true;
    bool focusShown_ = false; // the focus rectangle is on the screen
    int focus_ = 0;
};

class CPrinterWnd : public CIconWnd {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    using CIconWnd::CIconWnd;

protected:
    void OnLButtonDblClk(win::WPARAM keys, win::LPARAM lParam);
    void OnLButtonUp(win::WPARAM keys, win::LPARAM lParam);
    void DragFeedback(win::POINT) override { dragging_ = false; }
    void Drop(win::POINT) override {}

private:
    bool hitsItem(win::LPARAM lParam) const;
};

} // namespace setup
