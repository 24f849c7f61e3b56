// The NT setup API's INF reader, over the reader that it shares with the Windows 95 setup library
// (platform/setupx/inffile.h). It came with Windows NT 4: on other systems every call fails with
// ERROR_CALL_NOT_IMPLEMENTED. Errors are told through GetLastError.
#pragma once

#include "platform/setupx/inffile.h"
#include "platform/win/types.h"

namespace win {

using HINF = DWORD;
using INFCONTEXT = inf::InfContext;

inline constexpr HINF INVALID_INF_HANDLE = 0xFFFFFFFF;
// The only style read: a file whose [Version] signature is "$Chicago$" or "$Windows NT$".
inline constexpr DWORD INF_STYLE_WIN4 = 2;

inline constexpr DWORD ERROR_WRONG_INF_STYLE = 0xE0000100;
inline constexpr DWORD ERROR_SECTION_NOT_FOUND = 0xE0000101;
inline constexpr DWORD ERROR_LINE_NOT_FOUND = 0xE0000102;
inline constexpr DWORD ERROR_CLASS_MISMATCH = 0xE0000201;

// With a class, the file's [Version] Class must name it (ignoring case). `errorLine` is not filled.
HINF SetupOpenInfFileA(const char* fileName, const char* infClass, DWORD style, UINT* errorLine);
void SetupCloseInfFile(HINF inf);
BOOL SetupFindFirstLineA(HINF inf, const char* section, const char* key, INFCONTEXT* context);
BOOL SetupFindNextLine(const INFCONTEXT* in, INFCONTEXT* out);
// The fields after the key; 0 when the context is not a line.
DWORD SetupGetFieldCount(const INFCONTEXT* context);
// Field 0 is the key. Without a buffer, or with one too small (ERROR_INSUFFICIENT_BUFFER), only the size needed,
// with its terminating zero, is told.
BOOL SetupGetStringFieldA(const INFCONTEXT* context, DWORD field, char* buffer, DWORD size, DWORD* required);

} // namespace win
