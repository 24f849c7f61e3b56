// The installer's binding to its 32-bit companion, setup32.dll beside it, reached through the generic thunk of
// Windows 95 and NT. On Windows 3.1, or when the library or its ThunkEntry is missing, every call answers 0 and the
// callers take their 16-bit way.
#pragma once

#include "companions/setup32/setup32.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace setup {

class CSetup32 {
public:
    CSetup32() = default;
    ~CSetup32();
    CSetup32(const CSetup32&) = delete;
    CSetup32& operator=(const CSetup32&) = delete;

    // Loads setup32.dll from the directory; false when it is not there or has no ThunkEntry.
    bool Bind(std::string_view directory);
    bool bound() const { return entry_ != nullptr; }
    // Frees the library; calls answer 0 again.
    void Release();

    setup32::Argument Call(setup32::Setup32Function function,
                           std::initializer_list<setup32::Argument> arguments = {}) const;

private:
    win::DWORD module_ = 0;
    decltype(setup32::ThunkEntry)::Function entry_ = nullptr;
};

// Pointer-wide arguments of a call.
inline setup32::Argument Pass(const void* pointer)
{
    return reinterpret_cast<setup32::Argument>(pointer);
}

// Starts a program: through setup32 when it is bound, else (or when that fails) with WinExec. True when started.
bool StartProgram(const CSetup32* setup32, std::string_view program, std::string_view arguments);

} // namespace setup
