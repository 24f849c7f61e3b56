// The window that the copy shows while it copies and expands the package's files: a small borderless popup with a
// raised edge, one line naming the file being copied and a gauge with its percentage. It paints itself from the
// copy's calls, letting pending messages through before each repaint so that the installer stays responsive; Esc
// cancels, when the copy allows it.
#pragma once

#include "platform/appframe/appframe.h"
#include "platform/user/user.h"
#include "src/setup/engine/setup32call.h"

#include <string>

namespace setup {

class CCopyProgressWnd : public appframe::CWnd {
    APPFRAME_DECLARE_MESSAGE_MAP()

public:
    // The text line's font is the caption font of the user's window metrics, read through the 32-bit companion when
    // the installer has bound it.
    explicit CCopyProgressWnd(bool cancelAllowed, const CSetup32* setup32 = nullptr);
    ~CCopyProgressWnd() override;
    CCopyProgressWnd(const CCopyProgressWnd&) = delete;
    CCopyProgressWnd& operator=(const CCopyProgressWnd&) = delete;

    // Creates the window, hidden, centred over the owner (or the screen); the owner shows it.
    virtual bool Create(win::HWND owner);
    win::HWND GetSafeHwnd() const { return m_hWnd; }

    // The number of StepIt calls that fills the gauge; set before the first.
    win::WORD maximum = 0;
    win::WORD position() const { return position_; }
    const std::string& text() const { return text_; }
    bool cancelled() const { return cancelled_; }

    // Show the file being copied, and one more file done: each false once the person has cancelled.
    bool SetText(const std::string& text);
    bool StepIt();

    // What a message loop asks before dispatching: true when the message was the window's key, now consumed.
    win::BOOL PreTranslateMessage(win::MSG* message) override;

    // The layout in pixels, fixed from the dialog base units.
    const win::RECT& textRect() const { return textRect_; }
    const win::RECT& gaugeRect() const { return gaugeRect_; }

protected:
    win::LRESULT OnCreate();
    win::LRESULT OnEraseBkgnd();
    win::LRESULT OnCtlColor(win::WPARAM dc, win::LPARAM lParam);
    void OnKeyDown(win::WPARAM key, win::LPARAM lParam);
    void OnChar(win::WPARAM key, win::LPARAM lParam);
    win::LRESULT OnQueryDragIcon();
    void OnPaint();

private:
    void letMessagesThrough();
    win::HBRUSH background(win::HDC dc);
    win::RECT placeholder(int id) const;
    void drawText(win::HDC dc);
    void drawGauge(win::HDC dc);

    win::HICON icon_ = 0;
    win::RECT textRect_{};
    win::RECT gaugeRect_{};
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    std::string text_;
    win::HWND textPlaceholder_ = 0;
    win::HWND gaugePlaceholder_ = 0;
    win::WORD position_ = 0;
    win::HFONT font_ = 0;
    bool cancelAllowed_;
    bool cancelled_ = false;
};

// A path shortened to fit a width, as C:\A\B\...\file, C:\A\...\file and so on; unchanged when no cut fits.
template <typename Fits>
std::string ShortenPath(const std::string& path, Fits&& fits);

} // namespace setup

#include "src/setup/engine/script.h"

namespace setup {

template <typename Fits>
std::string ShortenPath(const std::string& path, Fits&& fits)
{
    if (fits(path))
        return path;
    const std::string name(GetPathFileName(path));
    std::string previous = path;
    StripPathFileName(previous);
    std::string prefix = previous;
    StripPathFileName(prefix);
    while (prefix != previous) {
        std::string candidate = CombinePath(CombinePath(prefix, "..."), name);
        if (fits(candidate))
            return candidate;
        previous = prefix;
        StripPathFileName(prefix);
    }
    return path;
}

} // namespace setup
