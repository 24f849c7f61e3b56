// The screen layer: 640 x 480 16-colour graphics with the toolkit's palette and 8 x 16 font, the exposure
// rectangle and viewport that clip all drawing, and the primitives every widget draws with. Each primitive takes
// the widget it draws through and a rectangle relative to that widget's absolute corner.
#pragma once

#include "src/dos/toolkit/core.h"

#include <array>
#include <cstdint>

namespace bw {

// A coloured character cell: font number in the low 5 bits of byte 0, foreground in the low and background in
// the high nibble of byte 1, the character in byte 3. Character 0 ends a cell string, 13 ends a line.
#pragma pack(push, 1)
struct BwTCmChar {
    unsigned char fontByte = 0;
    unsigned char colours = 0;
    unsigned char unused = 0;
    unsigned char character = 0;
};
#pragma pack(pop)
static_assert(sizeof(BwTCmChar) == 4);

// Screen layer state (global, as the drawing state of the graphics library is).
extern rect BwExpRect;
extern rect ViewPort;
extern short ForeGround;
extern short BackGround;
extern unsigned char LineWidth;
// The group that is drawing its own frame: its children's scroll offset does not apply to it.
extern Core* BwSelfDraw;

inline constexpr int MyCMax = 1;
inline constexpr std::array<std::array<short, 2>, MyCMax> MyCSize{{{8, 16}}};

// Palette rows: colour index, DAC register, red, green, blue (6-bit).
extern const std::array<std::array<short, 5>, 16> RgbTbl;

void BwInitWindow(char mode, char* unused);
void BwRestoreWindow();
short BwSetViewPort(Core* widget, rect* r);
short BwSetTextView(Core* widget, rect* r);
void BwSetExpRect(Core* shell, rect r);
void BwResetExpRect();
void BwSetMode(short mode);
void BwSetLineStyle(short style, char width);
void BwSetColor(short foreground, short background);
void BwSetFillStyle(short pattern, short colour);
short BwPoly(Core* widget, short corners, rect r, char fill);
short BwLine(Core* widget, rect r);
short BwEllipse(Core* widget, rect r, short startAngle, short endAngle);
short BwFillEllipse(Core* widget, rect r);
short BwString(Core* widget, rect r, const char* text, char font);
short BwCmstring(Core* widget, rect r, const BwTCmChar* cells);
short BwStringWidth(char* fontInfo, char font, const char* text);
short BwCmstringWidth(const BwTCmChar* cells, char* fontInfo, short count);
short BwCmstringHigh(const BwTCmChar* cells, char* fontInfo);
short BwCharWidth(char* fontInfo, char font);
short BwCharHigh(char* fontInfo, char font);
void BwGetCharSize(char* fontInfo, char font, short* width, short* height);
void BwSetScreenMode(char);
short BwDrawImage(Core* widget, rect r, const unsigned char* bitmap, std::size_t size);

// Rectangle arithmetic shared by the layers (the common functions offer it under their own names).
void normalise(rect& r);
bool overlaps(const rect& a, const rect& b);
rect clampInto(rect r, const rect& clip);

} // namespace bw
