// Writes dialog templates in their 16-bit form, for tests that build dialogs from memory.
#pragma once

#include "platform/user/controls.h"
#include "platform/user/dialog.h"

#include <string>
#include <vector>

namespace testing_templates {

// Positions and sizes are in dialog units, not pixels. The style leaves out WS_CHILD and
// WS_VISIBLE, which add() supplies.
struct Control {
    int x, y, cx, cy;
    win::WORD id;
    win::DWORD style;
    win::BYTE classCode; // 0x80 button .. 0x85 combo box
    std::string text;
};

class Template {
public:
    // Writes the whole header with a control count of zero. An empty face leaves out DS_SETFONT
    // together with the size and the name, because the flag tells a reader whether those two
    // fields follow.
    Template(win::DWORD style, int x, int y, int cx, int cy, std::string caption, win::WORD pointSize = 8,
             std::string face = "MS Sans Serif")
    {
        dword(style | (face.empty() ? 0 : win::DS_SETFONT));
        // An index is kept rather than a pointer, since the vector may move its storage as
        // controls are appended.
        countAt_ = bytes_.size();
        byte(0);
        for (int v : {x, y, cx, cy})
            word(win::WORD(v));
        text(""); // no menu
        text(""); // the dialog class
        text(caption);
        if (!face.empty()) {
            word(pointSize);
            text(face);
        }
    }
    // Appends one control and raises the count in the header. The count is a single byte, so a
    // template holds at most 255 controls.
    Template& add(const Control& c)
    {
        for (int v : {c.x, c.y, c.cx, c.cy})
            word(win::WORD(v));
        word(c.id);
        dword(c.style | win::WS_CHILD | win::WS_VISIBLE);
        byte(c.classCode);
        text(c.text);
        // The closing zero is the length of the control's extra creation data: there is none.
        byte(0);
        ++bytes_[countAt_];
        return *this;
    }
    const std::vector<win::BYTE>& bytes() const { return bytes_; }

private:
    void byte(win::BYTE b) { bytes_.push_back(b); }
    void word(win::WORD w)
    {
        byte(win::BYTE(w));
        byte(win::BYTE(w >> 8));
    }
    void dword(win::DWORD d)
    {
        word(win::WORD(d));
        word(win::WORD(d >> 16));
    }
    void text(const std::string& s)
    {
        for (char c : s)
            byte(win::BYTE(c));
        byte(0);
    }
    std::vector<win::BYTE> bytes_;
    std::size_t countAt_ = 0;
};

inline constexpr win::BYTE Button = 0x80, Edit = 0x81, Static = 0x82, ListBox = 0x83, ScrollBar = 0x84, ComboBox = 0x85;

} // namespace testing_templates
