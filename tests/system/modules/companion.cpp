// A printer's companion program, as another maker's may be: the installer starts it with the name of a command file
// before it removes the printer. It writes down what the file said and whether its printer was still there, and
// tells the setup sheet that Windows must restart.
#include "platform/kernel/files.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/module.h"
#include "platform/winspool/winspool.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string valueAfter(std::string_view text, std::string_view key)
{
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return {};
    std::string_view value = text.substr(at + key.size());
    value = value.substr(0, value.find_first_of("\r\n"));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int runCompanion(win::HINSTANCE, win::HINSTANCE, const char* commandLine, int)
{
    const std::string file = valueAfter(commandLine ? commandLine : "", "/F:");
    const win::HFILE in = win::_lopen(file.c_str(), 0);
    if (in == win::HFILE_ERROR)
        return 1;
    char text[600] = {};
    const win::UINT length = win::_lread(in, text, sizeof text - 1);
    win::_lclose(in);
    const std::string commands(text, length == win::UINT(-1) ? 0 : length);

    const std::string printer = valueAfter(commands, "/R:");
    win::SpoolHandle handle = 0;
    const bool present = win::OpenPrinterA(printer.c_str(), &handle, nullptr);
    if (present)
        win::ClosePrinter(handle);
    const std::string report = commands + (present ? "printer present" : "printer gone");
    const win::HFILE out = win::_lcreat("C:\\COMPANIO.LOG", 0);
    win::_lwrite(out, report.data(), win::UINT(report.size()));
    win::_lclose(out);

    const auto sheet = win::HWND(std::strtoul(valueAfter(commands, "/W32:").c_str(), nullptr, 10));
    win::PostMessage(sheet, 0x7FF1, 2, 0);
    return 0;
}

} // namespace

CORVEX_PROGRAM_MAIN(runCompanion)
