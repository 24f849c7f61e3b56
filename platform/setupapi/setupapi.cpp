/*
 * Checks arguments and the Windows version, then passes the work to the shared INF reader and
 * translates its results into return values and last-error codes. A handle from the open call
 * leads to a line context through the first-line search, and the other calls read or advance that
 * context. No state is kept here: open files belong to the reader until the handle is closed.
 */
#include "platform/setupapi/setupapi.h"

#include "platform/kernel/kernel32.h"
#include "platform/machine/machine.h"
#include "platform/setupx/infread.h"
#include "platform/win/errors.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace win {

namespace {

// The gate that each call passes first. Only NT 4 and NT 5 get through; on another Windows the
// error is set here, so callers just return their failure value.
bool present()
{
    const auto* pc = machine::runningMachine();
    if (!pc)
        return false;
    const auto windows = pc->personality().windows;
    if (windows == machine::WindowsVersion::Nt4 || windows == machine::WindowsVersion::Nt5)
        return true;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
}

bool sameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

HINF SetupOpenInfFileA(const char* fileName, const char* infClass, DWORD style, UINT* /*errorLine*/)
{
    if (!present())
        return INVALID_INF_HANDLE;
    auto file = inf::readFile(fileName);
    if (!file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_INF_HANDLE;
    }
    const auto signature = file->versionValue("Signature");
    // The style flag is required even when the signature is a good one, and both failures give the
    // same error.
    if (!(style & INF_STYLE_WIN4) || !signature ||
        !(sameNoCase(*signature, "$Chicago$") || sameNoCase(*signature, "$Windows NT$"))) {
        SetLastError(ERROR_WRONG_INF_STYLE);
        return INVALID_INF_HANDLE;
    }
    // A file without a Class counts as having an empty one, so it fails against a named class.
    if (infClass && !sameNoCase(file->versionValue("Class").value_or(""), infClass)) {
        SetLastError(ERROR_CLASS_MISMATCH);
        return INVALID_INF_HANDLE;
    }
    SetLastError(ERROR_SUCCESS);
    // The parsed file is moved to the reader, so nothing may use it after this call.
    return inf::openFile(std::move(*file));
}

void SetupCloseInfFile(HINF inf)
{
    if (present())
        inf::closeFile(inf);
}

BOOL SetupFindFirstLineA(HINF inf, const char* section, const char* key, INFCONTEXT* context)
{
    if (!present())
        return FALSE;
    const auto* file = inf::fileOf(inf);
    if (!file || !section || !context)
        return fail(ERROR_INVALID_HANDLE);
    // Looked up separately so that a missing section and a missing line give different errors.
    if (!file->findSection(section))
        return fail(ERROR_SECTION_NOT_FOUND);
    if (!inf::findFirstLine(inf, section, key, *context))
        return fail(ERROR_LINE_NOT_FOUND);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupFindNextLine(const INFCONTEXT* in, INFCONTEXT* out)
{
    if (!present())
        return FALSE;
    if (!in || !out || !inf::lineOf(*in))
        return fail(ERROR_INVALID_PARAMETER);
    if (!inf::findNextLine(*in, *out))
        return fail(ERROR_LINE_NOT_FOUND);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD SetupGetFieldCount(const INFCONTEXT* context)
{
    if (!present())
        return 0;
    const auto* line = context ? inf::lineOf(*context) : nullptr;
    if (!line) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Clearing the error lets a caller tell a line without fields from a failure, as both return
    // 0.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(line->fields.size());
}

BOOL SetupGetStringFieldA(const INFCONTEXT* context, DWORD field, char* buffer, DWORD size, DWORD* required)
{
    if (!present())
        return FALSE;
    const auto* line = context ? inf::lineOf(*context) : nullptr;
    if (!line)
        return fail(ERROR_INVALID_PARAMETER);
    // The range is tested before the cast, as a huge field number would otherwise turn into a
    // negative int.
    const auto value = field <= 0x7FFF ? inf::fieldOf(*line, static_cast<int>(field)) : std::nullopt;
    if (!value)
        return fail(ERROR_INVALID_PARAMETER);
    const auto needed = static_cast<DWORD>(value->size() + 1);
    // Set before the buffer is looked at, so a caller can ask for the size first. The value "Foo"
    // needs 4 bytes, and a buffer of 3 is refused without a partial copy.
    if (required)
        *required = needed;
    if (!buffer)
        return TRUE;
    if (size < needed)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, value->c_str(), needed);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace win
