// The DOS code pages whose character sets the text mode can show: which Unicode character each of the 256 bytes
// stands for. Bytes below 32 and 127 are the graphic symbols the adapter draws for them (faces, arrows, a house).
// Code page 860 is the Portuguese one; 437 is the adapter's own, shown for every other code page.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

using CodePageTable = std::array<char32_t, 256>;

const CodePageTable& codePageTable(int codePage);

// UTF-8 text in the code page's bytes (line ends and tabs stay); none when a character has no byte there.
std::optional<std::string> encodeText(std::string_view utf8, int codePage);

} // namespace dos
