/*
 * Keeps the list of application names linked to a printer in the spooler's data for that printer.
 * Reading fetches the stored text whole, a second step splits it into names, and linking uses both
 * before it writes the complete list back with one name added. Reading and writing each open the
 * printer on their own, because reading manages with default access while writing needs
 * administrative access.
 */
#include "src/setup/app/applinks.h"

#include "platform/kernel/registry.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/script.h"

namespace setup {

namespace {

// An open printer of the spooler, closed when dropped.
class OpenPrinter {
public:
    OpenPrinter(std::string_view name, win::DWORD access)
    {
        const std::string text(name);
        win::PRINTER_DEFAULTS defaults{nullptr, nullptr, access};
        // An access of 0 passes no defaults, so the spooler grants its default access. After a
        // failed open the handle is 0, which the destructor and the bool test both rely on.
        if (!win::OpenPrinterA(text.c_str(), &handle_, access ? &defaults : nullptr))
            handle_ = 0;
    }
    ~OpenPrinter()
    {
        if (handle_)
            win::ClosePrinter(handle_);
    }
    OpenPrinter(const OpenPrinter&) = delete;
    OpenPrinter& operator=(const OpenPrinter&) = delete;
    explicit operator bool() const { return handle_ != 0; }
    win::SpoolHandle handle() const { return handle_; }

private:
    win::SpoolHandle handle_ = 0;
};

constexpr win::DWORD kReadControl = 0x00020000;

} // namespace

std::optional<std::string> ReadLinkedAppNames(std::string_view printer)
{
    const OpenPrinter opened(printer, 0);
    if (!opened)
        return std::nullopt;
    const std::string value(kLinkedAppNameValue);
    win::DWORD type = 0;
    win::DWORD needed = 0;
    // This call has no buffer and only asks for the size, so its result is not looked at. A
    // printer without the value leaves the size at 0 and reads as an empty list.
    win::GetPrinterDataA(opened.handle(), value.c_str(), &type, nullptr, 0, &needed);
    if (needed == 0)
        return std::string{};
    std::string data(needed, '\0');
    if (win::GetPrinterDataA(opened.handle(), value.c_str(), &type, reinterpret_cast<win::BYTE*>(data.data()), needed,
                             &needed) != win::ERROR_SUCCESS)
        return std::string{};
    // Cuts the text at its first zero byte, so the stored terminator does not end up inside the
    // list. Without a zero byte, find gives npos and the minimum keeps the full size.
    data.resize(std::min<std::size_t>(data.find('\0'), data.size()));
    return data;
}

std::vector<std::string> LinkedAppNamesOf(std::string_view list)
{
    std::vector<std::string> names;
    const std::string line(list);
    // Fields are numbered from 1, and the first one that cannot be read ends the list.
    for (int field = 1;; ++field) {
        std::string name;
        if (!GetScriptField(line, field, name))
            break;
        names.push_back(std::move(name));
    }
    return names;
}

bool LinkAppToPrinter(std::string_view printer, std::string_view registryName)
{
    if (printer.empty())
        return true;
    auto list = ReadLinkedAppNames(printer);
    if (!list)
        return false;
    // The comparison is exact, including case.
    for (const auto& name : LinkedAppNamesOf(*list))
        if (name == registryName)
            return true;
    // Opened only once the name is known to be absent, so a printer that is already linked needs
    // no administrative access.
    const OpenPrinter opened(printer, kReadControl | win::PRINTER_ACCESS_ADMINISTER);
    if (!opened)
        return false;
    // The comma goes only between names: an empty list becomes "B", and a list holding "A" becomes
    // "A","B", quotes included.
    if (!list->empty())
        *list += ',';
    *list += '"' + std::string(registryName) + '"';
    const std::string value(kLinkedAppNameValue);
    // The size includes the terminating zero, as REG_SZ data requires.
    win::SetPrinterDataA(opened.handle(), value.c_str(), win::REG_SZ, reinterpret_cast<const win::BYTE*>(list->c_str()),
                         win::DWORD(list->size() + 1));
    return true;
}

} // namespace setup
