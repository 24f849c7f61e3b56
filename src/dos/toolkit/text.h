// Text holders of the widgets: `TextBase` (a text with its font and colours), `CmTextBase` (coloured cells), the
// line editor `EditBase`/`EditText`, and the edit field `TextBox` built on the focus ring.
#pragma once

#include "src/dos/toolkit/draw.h"

namespace bw {

short BwSetText(char** holder, const char* text);
short BwCmSetText(BwTCmChar** holder, const BwTCmChar* cells);
void BwCmStrCpy(BwTCmChar* destination, const BwTCmChar* source);
short BwCmStrLen(const BwTCmChar* cells);

struct T_GC {
    unsigned char font = 0;
    short textColor = BwTextColor;
    short textBackColor = BwBackGroundColor;
    void reverse() { std::swap(textColor, textBackColor); }
    short setResources(RES_LIST* list, int count, char* changed);
    short getResources(RES_LIST* list, int count) const;
};

class TextBase {
public:
    TextBase() = default;
    ~TextBase() { delete[] text; }
    TextBase(const TextBase&) = delete;
    TextBase& operator=(const TextBase&) = delete;
    short setResources(RES_LIST* list, int count, char* changed);
    short getResources(RES_LIST* list, int count) const;

    char* text = nullptr;
    T_GC gc;
};

class CmTextBase {
public:
    CmTextBase() = default;
    ~CmTextBase() { delete[] cells; }
    CmTextBase(const CmTextBase&) = delete;
    CmTextBase& operator=(const CmTextBase&) = delete;
    short setResources(RES_LIST* list, int count, char* changed);
    short getResources(RES_LIST* list, int count) const;

    BwTCmChar* cells = nullptr;
};

class EditBase {
public:
    enum Align : unsigned char { Left = 0, Centred = 1, Right = 2 };
    short setResources(RES_LIST* list, int count, char* changed);
    short getResources(RES_LIST* list, int count) const;
    short edit(int key);
    void draw(bool disabled);
    void dispCursol();
    void eraseCursol() { dispCursol(); }
    bool isThereCursol() const;
    void modifyStart();
    void clear();
    int length() const;
    bool editable() const;

    Core* owner = nullptr;
    short password = 0;
    unsigned char maxLength = 255;
    unsigned char cursor = 0;
    unsigned char start = 0;
    unsigned char align = Left;
    T_GC gc;
    char* buffer = nullptr;
    unsigned char capacity = 255;
};

class EditText : public EditBase {
public:
    EditText() : storage_{} { buffer = storage_; }
    EditText(const EditText&) = delete;
    EditText& operator=(const EditText&) = delete;
    short setResources(RES_LIST* list, int count, char* changed);
    short getResources(RES_LIST* list, int count) const;

private:
    char storage_[256];
};

} // namespace bw

// The edit field needs the focus ring, whose buttons need the holders above.
#include "src/dos/toolkit/fwtool.h"

namespace bw {

class TextBox : public FocusTool {
public:
    TextBox(short handle, Group* parent, RES_LIST* list, int count);
    void draw() override;
    void focusIn() override;
    void focusOut() override;
    void select(pos p) override;
    short keyPress(int key) override;
    short getResources(RES_LIST* list, int count) override;
    short setResources(RES_LIST* list, int count, char* changed) override;

    short plain = 1;
    EditText edit;

private:
    void repaintWindowsAbove();
};

} // namespace bw
