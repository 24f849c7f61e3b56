// spoolrec's messages: the resource library's format, filled with the job's journal path and the message's text,
// shown through pagekit's message box over whatever window the printing task shows.
#include "src/raster/messagebox.h"
#include "src/spool/journal/context.h"
#include "src/spool/journal/library.h"

#include <array>
#include <string>
#include <string_view>

namespace spoolrec {
namespace {

constexpr std::size_t kFormatRoom = 81;
constexpr std::size_t kTextRoom = 257;

// Puts the arguments in place of the format's %s, in order; %% is a percent sign, and nothing else is read as a
// conversion, since the format comes from a file.
std::string fill(std::string_view format, std::array<std::string_view, 2> arguments)
{
    std::string result;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < arguments.size()) {
            result += arguments[next++];
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            result += '%';
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

} // namespace

int showMessage(const JournalContext* context, Message message, win::UINT style)
{
    const std::string format = resourceText(win::UINT(Message::Format), kFormatRoom);
    const std::string text = resourceText(win::UINT(message), kTextRoom);
    const std::string_view path = context ? std::string_view(context->journalPath) : std::string_view();
    const std::string shown = format.empty() ? text : fill(format, {path, text});
    return pagekit::showMessage(shown.c_str(), context ? context->deviceName : nullptr, style);
}

} // namespace spoolrec
