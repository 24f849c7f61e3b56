// The common functions every widget class uses: direct event delivery, rectangle arithmetic, and the composite
// drawing steps (bevels, borders, backgrounds, labels, coloured-cell text, bitmap and image-archive files).
#pragma once

#include "src/dos/toolkit/core.h"
#include "src/dos/toolkit/draw.h"

namespace bw {

short BwSendWinEvent(Core* widget, short type, std::intptr_t data);
short BwSendMouseEvent(Core* widget, short type, std::intptr_t position);
short BwSendKeyEvent(Core* widget, short type, short key);
BwLong BwRange(BwLong value, BwLong low, BwLong high, short step);
short BwInRect(rect r, pos p);
void BwSetRect(rect* r, short x1, short y1, short x2, short y2);
void BwIncRect(rect* r, char n);
void BwMoveRect(rect* r, short dx, short dy);
short BwOverlap(rect a, rect b);
void BwModRect(rect* r);
void BwMinRect(rect* r, rect clip);
short BwInArea(Core* widget, pos p);
void BwShadow(Core* widget, rect r, short width, short unused, BwTColor unusedColour, BwTBoolean raised);
void BwDrawBorder(Core* widget, rect r, short lineStyle, short thickness, short colour, short corners);
void BwDrawBackGround(Core* widget, rect r, short pattern, short colour, short corners);
void BwDrawLabel(Core* widget, rect r, char font, short textColour, short backColour, const char* text, char align);
void BwDrawCmLabel(Core* widget, rect r, const BwTCmChar* cells, char align);
void BwDrawCmString(Core* widget, rect r, const BwTCmChar* cells, char align, rect* out);
void BwDrawBmp(Core* widget, rect r, const char* fileName, unsigned char imageNumber);

} // namespace bw
