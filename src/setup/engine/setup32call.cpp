#include "src/setup/engine/setup32call.h"

#include "platform/kernel/tasks.h"
#include "platform/kernel/thunk.h"
#include "src/setup/engine/script.h"

#include <span>
#include <vector>

namespace setup {

CSetup32::~CSetup32()
{
    Release();
}

void CSetup32::Release()
{
    if (module_)
        win::FreeLibrary32W(module_);
    module_ = 0;
    entry_ = nullptr;
}

bool CSetup32::Bind(std::string_view directory)
{
    Release();
    module_ = win::LoadLibraryEx32W(CombinePath(directory, "setup32.dll"), 0, 0);
    if (!module_)
        return false;
    entry_ = win::GetProcAddress32W(module_, setup32::ThunkEntry);
    return entry_ != nullptr;
}

setup32::Argument CSetup32::Call(setup32::Setup32Function function,
                                 std::initializer_list<setup32::Argument> arguments) const
{
    if (!entry_)
        return 0;
    const std::vector<setup32::Argument> list(arguments);
    return entry_(function, std::span<const setup32::Argument>(list));
}

bool StartProgram(const CSetup32* setup32, std::string_view program, std::string_view arguments)
{
    const std::string file(program);
    const std::string rest(arguments);
    if (setup32 && setup32->Call(setup32::Setup32Function::StartProgram, {Pass(file.c_str()), Pass(rest.c_str())}))
        return true;
    return win::WinExec(rest.empty() ? file : file + " " + rest, win::SW_SHOW) > 32;
}

} // namespace setup
