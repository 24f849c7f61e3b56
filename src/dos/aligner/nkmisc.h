// The utility's building blocks: widgets made from a few numbers, coloured texts, and numbered strings.
#pragma once

#include "src/dos/toolkit/winapi.h"

#include <string>

namespace aligner {

// The cells of one screen text: at most 99 characters.
inline constexpr int textCells = 100;

void StrToCmStr(bw::BwTCmChar* cells, const char* text, short foreground, short background);
std::string& StrCatNum(std::string& text, long number);
std::string StrCopyNum(const std::string& text, long number);
int setNormalResource(bw::RES_LIST* list, int i, short key, std::intptr_t value);

// User data of a button or list: its identifier in the low word, its window in the high word.
constexpr bw::BwLong userData(short identifier, short window)
{
    return bw::BwLong(std::uint16_t(identifier)) | bw::BwLong(std::uint32_t(std::uint16_t(window)) << 16);
}
constexpr short identifierOf(bw::BwLong data)
{
    return short(data & 0xFFFF);
}
constexpr short windowOf(bw::BwLong data)
{
    return short((std::uint32_t(data) >> 16) & 0xFFFF);
}

short NKCreateText(short parent, short x, short y, const char* text, short foreground);
short NKCreateWindow(short parent, short x, short y, short w, short h, const char* subtitle, const char* title);
short NKCreateButton(short parent, short x, short y, short w, short h, const char* text, short identifier,
                     bw::BwEventProc procedure);
short NKCreateList(short parent, short x, short y, short w, short h, short count, const char* const* items,
                   short selected, short identifier, short kind, bw::BwEventProc procedure);
short NKCreaeteRadioButton(short parent, short x, short y, short group, const char* text, short state, bw::BwLong data,
                           bw::BwEventProc procedure);

} // namespace aligner
