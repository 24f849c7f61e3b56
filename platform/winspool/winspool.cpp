/*
 * Answers the Win32 spooler calls for printers, drivers, ports, print processors and monitors out
 * of the running machine's printer store and registry. The public calls other than ClosePrinter
 * give up when store() is null, and the calls on a handle turn it into a printer name and look
 * that name up afresh in the store. Calls that return arrays of records go through answer(), which
 * runs one fill function twice, first to measure and then to write. Handles live in one static
 * table tied to the running machine. Print processors and monitors are kept directly under
 * registry keys, with the system's own added in code.
 */
#include "platform/winspool/winspool.h"

#include "platform/gdi/driverentries.h"
#include "platform/kernel/kernel32.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/machine/machine.h"
#include "platform/machine/printerstore.h"
#include "platform/ports/board.h"
#include "platform/user/dialog.h"
#include "platform/win/errors.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace win {

namespace {

using machine::PrinterStore;

// Null when no machine runs or when its Windows has no registry; the public calls report that as
// ERROR_CALL_NOT_IMPLEMENTED. Code that uses the running machine without a check of its own relies
// on this test having passed first.
PrinterStore* store()
{
    auto* pc = machine::runningMachine();
    if (!pc || !pc->personality().hasRegistry())
        return nullptr;
    return &pc->printers();
}

// Returns FALSE so that a caller can set the error and leave in one statement. Functions that
// return a handle call it for the error alone and then return 0 themselves.
BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The answer of a call that tells a size, or -1.
LONG failedSize(DWORD error)
{
    SetLastError(error);
    return -1;
}

// Clears the last error as well, so an error left by an earlier call, such as a lookup that failed
// on the way, is not seen after a success.
BOOL succeed()
{
    SetLastError(0);
    return TRUE;
}

// The printers opened by handle. A handle names its printer; it stays valid until closed, even when the printer is
// deleted meanwhile (then every call on it fails).
struct HandleTable {
    // The machine that the handles belong to; handles() compares it with the running one on each
    // access.
    machine::Machine* machine = nullptr;
    std::map<SpoolHandle, std::string> printers;
    // Starts at 1 because 0 is what AddPrinterA and OpenPrinterA hand out on failure. It is not
    // reset when the machine changes, so a handle kept from an earlier machine does not match a
    // printer opened on the new one.
    SpoolHandle next = 1;
};

// Go through this function for every access to the table: it drops the handles of the previous
// machine as soon as another one is running. A reference to a name in the table must therefore not
// be kept across a change of machine.
HandleTable& handles()
{
    static HandleTable table;
    if (table.machine != machine::runningMachine()) {
        table.printers.clear();
        table.machine = machine::runningMachine();
    }
    return table;
}

// Null for a handle that was never given out or is closed already. The pointer leads into the
// map's node, so opening or closing other handles leaves it valid, while closing this handle ends
// it. The name may belong to a printer that has since been deleted, so callers still have to look
// it up in the store.
const std::string* printerOf(SpoolHandle handle)
{
    auto& table = handles();
    const auto found = table.printers.find(handle);
    return found == table.printers.end() ? nullptr : &found->second;
}

// Does not check that the printer exists; both callers come here only after the store has accepted
// or found the name. Opening one printer twice gives two independent handles.
SpoolHandle openHandle(std::string name)
{
    auto& table = handles();
    const SpoolHandle handle = table.next++;
    table.printers[handle] = std::move(name);
    return handle;
}

// Turns a null string pointer in a caller's record into an empty string, since building a
// std::string from null is undefined.
std::string textOf(const char* text)
{
    return text ? std::string(text) : std::string{};
}

// Lays records out at the start of a caller's buffer and their strings behind all of them. A first pass without a
// buffer only measures.
class Layout {
public:
    // The cursor starts behind the area for the records. With 40 bytes of records, the text "Lab"
    // takes offsets 40 to 43 with its zero, and needed() is then 44.
    Layout(BYTE* buffer, std::size_t size, std::size_t recordBytes)
        : buffer_(buffer), size_(size), recordBytes_(recordBytes), cursor_(recordBytes)
    {
    }

    bool fits() const { return buffer_ && cursor_ <= size_; }
    std::size_t needed() const { return cursor_; }

    // Null in the measuring pass, so fill functions must place their strings before they test the
    // record and return; otherwise the measured size would leave the strings out. The index is not
    // checked against the size of the record area.
    template <typename Record>
    Record* record(std::size_t index)
    {
        return fitsRecords() ? reinterpret_cast<Record*>(buffer_) + index : nullptr;
    }

    // Always ends the text with a zero, so an empty string takes one byte and yields a pointer to
    // "" rather than null. A caller that wants null for an empty field has to choose it itself.
    char* text(std::string_view value) { return place(value.data(), value.size(), 1); }
    // A block of bytes, aligned for the record it holds; null when empty.
    void* bytes(const std::vector<BYTE>& value)
    {
        if (value.empty())
            return nullptr;
        // Rounds the offset up to the next multiple of the strictest alignment. With an alignment
        // of 8, offset 45 becomes 48: (45 + 7) / 8 is 6, times 8. The offset counts from the start
        // of the buffer, so the block is aligned only as well as the buffer itself.
        cursor_ = (cursor_ + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
        return place(reinterpret_cast<const char*>(value.data()), value.size(), 0);
    }
    // A list of names each ended by a zero, with one more zero at the end.
    char* list(const std::vector<std::string>& names)
    {
        // For "A.DLL" and "B.HLP" the joined text has 12 bytes with both zeros, and place() adds
        // the closing one, 13 in all. An empty list still takes one zero byte. splitList() reads
        // this form back.
        std::string joined;
        for (const auto& name : names)
            joined += name + '\0';
        return place(joined.data(), joined.size(), 1);
    }

private:
    // Looks only at the record area and not at the cursor, so the answer is the same before and
    // after strings are placed.
    bool fitsRecords() const { return buffer_ && recordBytes_ <= size_; }

    // Moves the cursor even when nothing is copied; the measuring pass depends on that to add up
    // the full size. Null means that there is no buffer or that the item would run past its end.
    char* place(const char* bytes, std::size_t count, std::size_t terminators)
    {
        const std::size_t at = cursor_;
        cursor_ += count + terminators;
        if (!buffer_ || cursor_ > size_)
            return nullptr;
        char* target = reinterpret_cast<char*>(buffer_) + at;
        std::memcpy(target, bytes, count);
        std::memset(target + count, 0, terminators);
        return target;
    }

    // The caller's memory, not owned here; null in the measuring pass.
    BYTE* buffer_;
    std::size_t size_;
    std::size_t recordBytes_;
    // Offset of the next free byte. After a complete pass it is the total size needed.
    std::size_t cursor_;
};

// The common protocol of the calls that return records. The fill function runs once without a
// buffer to find the size and again to write, so it must place the same items in the same order
// both times and must not change anything else. The needed size is stored even on failure, which
// lets a caller ask with no buffer, allocate that much and call again.
template <typename Fill>
BOOL answer(std::size_t recordBytes, BYTE* buffer, DWORD size, DWORD* needed, Fill fill)
{
    Layout measure(nullptr, 0, recordBytes);
    fill(measure);
    if (needed)
        *needed = DWORD(measure.needed());
    // With no records and no strings there is nothing to write, so the call succeeds even without
    // a buffer.
    if (measure.needed() == 0)
        return succeed();
    if (!buffer || size < measure.needed())
        return fail(ERROR_INSUFFICIENT_BUFFER);
    // Clears just the bytes that will be used, so padding between items is zero; anything behind
    // them in a larger buffer stays as the caller left it.
    std::memset(buffer, 0, measure.needed());
    Layout layout(buffer, size, recordBytes);
    fill(layout);
    return succeed();
}

// Places all strings before looking at the record, so that the measuring pass, where the record is
// null, counts them too. An empty monitor name becomes a null pointer, while the other empty
// fields point to "".
void describeDriver(Layout& layout, DRIVER_INFO_3* record, const machine::PrinterDriver& driver)
{
    char* name = layout.text(driver.name);
    char* environment = layout.text(driver.environment);
    char* path = layout.text(driver.driverPath);
    char* data = layout.text(driver.dataFile);
    char* config = layout.text(driver.configFile);
    char* help = layout.text(driver.helpFile);
    char* dependents = layout.list(driver.dependentFiles);
    char* monitor = driver.monitorName.empty() ? nullptr : layout.text(driver.monitorName);
    char* dataType = layout.text(driver.defaultDataType);
    if (!record)
        return;
    *record = {driver.version, name, environment, path, data, config, help, dependents, monitor, dataType};
}

// The level 5 form. answerPrinters() picks this overload or the PRINTER_INFO_2 one by the type of
// the record pointer, which keeps its type even when it is null.
void describePrinter(Layout& layout, PRINTER_INFO_5* record, const machine::Printer& printer)
{
    char* name = layout.text(printer.name);
    char* port = layout.text(printer.port);
    if (record)
        *record = {name, port, printer.attributes, printer.notSelectedTimeout, printer.retryTimeout};
}

// The records of the levels that the spooler answers for printers.
template <typename Record>
BOOL answerPrinters(const std::vector<machine::Printer>& all, BYTE* buffer, DWORD size, DWORD* needed)
{
    // The PRINTER_INFO_2 overload of describePrinter is declared only further down. The call still
    // finds it, because it depends on the template parameter and is looked up through its
    // arguments when the template is instantiated.
    const BOOL done = answer(all.size() * sizeof(Record), buffer, size, needed, [&](Layout& layout) {
        for (std::size_t i = 0; i < all.size(); ++i)
            describePrinter(layout, layout.record<Record>(i), all[i]);
    });
    // A fault that can be set on the machine: the answer succeeds but one record has no name. It
    // hits the third record, or the last when there are fewer: with five printers index 2, with
    // one printer index 0. The fault is asked for only after records were really written, so a
    // call that merely measures does not reach it.
    if (done && buffer && !all.empty() && machine::runningMachine()->faults().nextSpoolerAnswerInconsistent())
        reinterpret_cast<Record*>(buffer)[std::min<std::size_t>(2, all.size() - 1)].pPrinterName = nullptr;
    return done;
}

// The level 2 form, with the same rule that everything is placed before the record is tested.
void describePrinter(Layout& layout, PRINTER_INFO_2* record, const machine::Printer& printer)
{
    char* name = layout.text(printer.name);
    // A printer that is not shared reports a null share name; the other texts point to "" when
    // empty.
    char* share = printer.shareName.empty() ? nullptr : layout.text(printer.shareName);
    char* port = layout.text(printer.port);
    char* driver = layout.text(printer.driverName);
    char* comment = layout.text(printer.comment);
    char* location = layout.text(printer.location);
    char* separator = layout.text(printer.separatorFile);
    char* processor = layout.text(printer.printProcessor);
    char* dataType = layout.text(printer.dataType);
    char* parameters = layout.text(printer.parameters);
    // The gap before this block depends on the lengths of the strings placed so far, so moving it
    // among them changes the needed size. Both passes go through the same order and arrive at the
    // same gap. A printer without a stored device mode gets null.
    void* devMode = layout.bytes(printer.devMode);
    if (!record)
        return;
    *record = {};
    record->pDevMode = devMode;
    record->pPrinterName = name;
    record->pShareName = share;
    record->pPortName = port;
    record->pDriverName = driver;
    record->pComment = comment;
    record->pLocation = location;
    record->pSepFile = separator;
    record->pPrintProcessor = processor;
    record->pDatatype = dataType;
    record->pParameters = parameters;
    record->Attributes = printer.attributes;
    record->Priority = printer.priority;
    record->DefaultPriority = printer.defaultPriority;
    record->StartTime = printer.startTime;
    record->UntilTime = printer.untilTime;
}

// A device mode's bytes: the public part and the driver's own behind it.
std::vector<BYTE> deviceModeBytes(const DEVMODE& mode)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&mode);
    return {bytes, bytes + mode.dmSize + mode.dmDriverExtra};
}

// The printer's driver module, loaded for a call of its device-mode entry and freed again.
class PrinterDriverModule {
public:
    // Needs a store, so callers check store() before they construct one. An unknown driver, a
    // failed load and a missing entry point are not told apart: each leaves loaded() false.
    explicit PrinterDriverModule(const machine::Printer& printer)
    {
        const auto driver = store()->driver(printer.driverName);
        if (!driver)
            return;
        module_ = LoadLibrary(driver->driverPath);
        if (loadFailed(module_))
            module_ = 0;
        else
            entry_ = GetProcAddress(module_, ddi::EXTDEVICEMODE);
    }
    // Frees the module also when it loaded but had no device-mode entry.
    ~PrinterDriverModule()
    {
        if (module_)
            FreeLibrary(module_);
    }
    // A copy would free the same module a second time.
    PrinterDriverModule(const PrinterDriverModule&) = delete;
    PrinterDriverModule& operator=(const PrinterDriverModule&) = delete;

    bool loaded() const { return entry_ != nullptr; }
    // Call only when loaded() is true, as the entry pointer is not tested here. The meaning of the
    // result depends on the mode: mode 0 asks the driver for a size, a prompt gives the button
    // pressed, and a negative value is a failure.
    SHORT call(HWND window, DEVMODE* output, const machine::Printer& printer, const DEVMODE* input, WORD mode) const
    {
        return entry_(window, module_, output, printer.name.c_str(), printer.port.c_str(), input, nullptr, mode);
    }

private:
    HINSTANCE module_ = 0;
    ddi::ExtDeviceModeEntry* entry_ = nullptr;
};

// Steps from string to string by length plus one until it meets an empty one: "A\0B\0\0" gives "A"
// and "B". A null list gives no names. A list without the second zero at its end would be read
// past its end.
std::vector<std::string> splitList(const char* list)
{
    std::vector<std::string> names;
    for (const char* at = list; at && *at; at += std::strlen(at) + 1)
        names.emplace_back(at);
    return names;
}

} // namespace

BOOL AddPrinterDriverA(const char*, DWORD level, const void* info)
{
    auto* printers = store();
    if (!printers)
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if ((level != 2 && level != 3) || !info)
        return fail(ERROR_INVALID_PARAMETER);
    // Level 2 is read through the level 3 structure, because the fields up to pConfigFile are the
    // same in both. A level 2 caller's record may end there, so the later fields are touched only
    // for level 3.
    const auto& record = *static_cast<const DRIVER_INFO_3*>(info);
    machine::PrinterDriver driver;
    driver.version = record.cVersion;
    driver.name = textOf(record.pName);
    driver.environment = textOf(record.pEnvironment);
    driver.driverPath = textOf(record.pDriverPath);
    driver.dataFile = textOf(record.pDataFile);
    driver.configFile = textOf(record.pConfigFile);
    if (level == 3) {
        driver.helpFile = textOf(record.pHelpFile);
        driver.dependentFiles = splitList(record.pDependentFiles);
        driver.monitorName = textOf(record.pMonitorName);
        driver.defaultDataType = textOf(record.pDefaultDataType);
    }
    const LONG status = printers->addDriver(driver);
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

BOOL EnumPrinterDriversA(const char*, const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                         DWORD* returned)
{
    auto* printers = store();
    if (!printers)
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 1 && level != 3)
        return fail(ERROR_INVALID_PARAMETER);
    // One copy of the list serves both passes of answer() and the count, so they cannot disagree.
    const auto drivers = printers->drivers();
    // Set to zero first, so that a call that fails for lack of room reports no records. The real
    // count is stored only after the records are written.
    if (returned)
        *returned = 0;
    const std::size_t recordSize = level == 1 ? sizeof(DRIVER_INFO_1) : sizeof(DRIVER_INFO_3);
    // The name is placed before the record is asked for, which keeps the measuring pass complete
    // at level 1 as well.
    const BOOL done = answer(drivers.size() * recordSize, buffer, size, needed, [&](Layout& layout) {
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            if (level == 1) {
                char* name = layout.text(drivers[i].name);
                if (auto* record = layout.record<DRIVER_INFO_1>(i))
                    record->pName = name;
            } else {
                describeDriver(layout, layout.record<DRIVER_INFO_3>(i), drivers[i]);
            }
        }
    });
    if (done && returned)
        *returned = DWORD(drivers.size());
    // Clears the driver name in one finished record when the machine's fault asks for it. The
    // position is worked out in bytes because the record type depends on the level: index 2 or the
    // last, times the record size, plus the offset of pName, which at level 1 is the start of the
    // record.
    if (done && buffer && !drivers.empty() && machine::runningMachine()->faults().nextSpoolerAnswerInconsistent())
        *reinterpret_cast<char**>(buffer + std::min<std::size_t>(2, drivers.size() - 1) * recordSize +
                                  (level == 1 ? 0 : offsetof(DRIVER_INFO_3, pName))) = nullptr;
    return done;
}

BOOL GetPrinterDriverDirectoryA(const char*, const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed)
{
    auto* pc = machine::runningMachine();
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 1)
        return fail(ERROR_INVALID_PARAMETER);
    // NT keeps printer drivers in a folder of their own below the system directory; the Windows 95
    // family puts them into the system directory itself.
    const std::string folder =
        pc->personality().isNt() ? pc->systemDirectory() + "\\SPOOL\\DRIVERS\\W32X86" : pc->systemDirectory();
    // The spooler keeps its directory: it is there whenever the spooler answers.
    if (pc->personality().isNt())
        for (const auto* below : {"\\SPOOL", "\\SPOOL\\DRIVERS", "\\SPOOL\\DRIVERS\\W32X86"})
            CreateDirectoryA((pc->systemDirectory() + below).c_str());
    // Counts the closing zero: a folder of 17 characters needs 18 bytes. The size is stored before
    // the buffer is tested, so a first call without a buffer learns it.
    if (needed)
        *needed = DWORD(folder.size() + 1);
    if (!buffer || size < folder.size() + 1)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return succeed();
}

BOOL DeletePrinterDriverA(const char*, const char*, const char* driverName)
{
    auto* printers = store();
    if (!printers)
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    // Whether the driver may go is for the store to decide; its status is passed on as the last
    // error.
    const LONG status = printers->deleteDriver(textOf(driverName));
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

SpoolHandle AddPrinterA(const char*, DWORD level, const void* info)
{
    auto* printers = store();
    if (!printers) {
        fail(ERROR_CALL_NOT_IMPLEMENTED);
        return 0;
    }
    if (level != 2 || !info) {
        fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto& record = *static_cast<const PRINTER_INFO_2*>(info);
    machine::Printer printer;
    printer.name = textOf(record.pPrinterName);
    printer.driverName = textOf(record.pDriverName);
    printer.port = textOf(record.pPortName);
    printer.comment = textOf(record.pComment);
    printer.location = textOf(record.pLocation);
    printer.shareName = textOf(record.pShareName);
    printer.separatorFile = textOf(record.pSepFile);
    printer.printProcessor = textOf(record.pPrintProcessor);
    printer.dataType = textOf(record.pDatatype);
    printer.parameters = textOf(record.pParameters);
    printer.attributes = record.Attributes;
    printer.priority = record.Priority;
    printer.defaultPriority = record.DefaultPriority;
    printer.startTime = record.StartTime;
    printer.untilTime = record.UntilTime;
    // The store is asked before a handle exists, so a refused printer leaves no entry in the
    // handle table.
    if (const LONG status = printers->addPrinter(printer); status != ERROR_SUCCESS) {
        fail(DWORD(status));
        return 0;
    }
    succeed();
    return openHandle(printer.name);
}

// Stores the name as the store spells it, not as the caller wrote it. The caller's handle is set
// to 0 before the lookup, so a failed call does not leave an old value behind. The defaults are
// not looked at.
BOOL OpenPrinterA(const char* printerName, SpoolHandle* printer, const PRINTER_DEFAULTS*)
{
    auto* printers = store();
    if (!printers)
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (!printer)
        return fail(ERROR_INVALID_PARAMETER);
    *printer = 0;
    const auto found = printers->printer(textOf(printerName));
    if (!found)
        return fail(ERROR_INVALID_PRINTER_NAME);
    *printer = openHandle(found->name);
    return succeed();
}

// erase() returns how many entries it removed, 1 or 0, so closing a handle a second time fails
// with ERROR_INVALID_HANDLE. This works on the table alone and does not need the printer to exist
// any longer.
BOOL ClosePrinter(SpoolHandle printer)
{
    return handles().printers.erase(printer) ? succeed() : fail(ERROR_INVALID_HANDLE);
}

// Deletes the printer but keeps the handle, which the caller still has to close with ClosePrinter.
BOOL DeletePrinter(SpoolHandle printer)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return fail(printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED);
    const LONG status = printers->deletePrinter(*name);
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

// The flags and the name in the first two parameters are ignored: the answer holds all printers of
// the store. The count is zero until the records have been written.
BOOL EnumPrintersA(DWORD, const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    auto* printers = store();
    if (!printers)
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 2 && level != 5)
        return fail(ERROR_INVALID_PARAMETER);
    const auto all = printers->printers();
    if (returned)
        *returned = 0;
    const BOOL done = level == 2 ? answerPrinters<PRINTER_INFO_2>(all, buffer, size, needed)
                                 : answerPrinters<PRINTER_INFO_5>(all, buffer, size, needed);
    if (done && returned)
        *returned = DWORD(all.size());
    return done;
}

BOOL GetPrinterA(SpoolHandle printer, DWORD level, BYTE* buffer, DWORD size, DWORD* needed)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return fail(printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 2 && level != 5)
        return fail(ERROR_INVALID_PARAMETER);
    // A valid handle is not enough: the printer may have been deleted since it was opened, which
    // gives ERROR_INVALID_PRINTER_NAME rather than ERROR_INVALID_HANDLE.
    const auto found = printers->printer(*name);
    if (!found)
        return fail(ERROR_INVALID_PRINTER_NAME);
    if (level == 5)
        return answer(sizeof(PRINTER_INFO_5), buffer, size, needed,
                      [&](Layout& layout) { describePrinter(layout, layout.record<PRINTER_INFO_5>(0), *found); });
    return answer(sizeof(PRINTER_INFO_2), buffer, size, needed,
                  [&](Layout& layout) { describePrinter(layout, layout.record<PRINTER_INFO_2>(0), *found); });
}

// Reads the stored printer, changes the copy and writes it back whole, so fields not handled here
// keep their values. A null pointer in the record means "leave as it is", but the numbers have no
// such mark: the attributes, and at level 5 both timeouts, are always overwritten. A caller should
// therefore start from what GetPrinterA returned.
BOOL SetPrinterA(SpoolHandle printer, DWORD level, const void* info, DWORD)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return fail(printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED);
    if ((level != 2 && level != 5) || !info)
        return fail(ERROR_INVALID_PARAMETER);
    auto changed = printers->printer(*name);
    if (!changed)
        return fail(ERROR_INVALID_PRINTER_NAME);
    if (level == 5) {
        const auto& record = *static_cast<const PRINTER_INFO_5*>(info);
        if (record.pPortName)
            changed->port = record.pPortName;
        changed->attributes = record.Attributes;
        changed->notSelectedTimeout = record.DeviceNotSelectedTimeout;
        changed->retryTimeout = record.TransmissionRetryTimeout;
        const LONG status = printers->setPrinter(*name, *changed);
        return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
    }
    const auto& record = *static_cast<const PRINTER_INFO_2*>(info);
    if (record.pPortName)
        changed->port = record.pPortName;
    if (record.pComment)
        changed->comment = record.pComment;
    if (record.pLocation)
        changed->location = record.pLocation;
    // Copied by the lengths in the device mode, so the driver's private data behind the public
    // part is kept too.
    if (record.pDevMode)
        changed->devMode = deviceModeBytes(*static_cast<const DEVMODE*>(record.pDevMode));
    changed->attributes = record.Attributes;
    const LONG status = printers->setPrinter(*name, *changed);
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

LONG DocumentPropertiesA(HWND window, SpoolHandle printer, const char*, DEVMODE* output, const DEVMODE* input,
                         DWORD mode)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return failedSize(printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED);
    const auto found = printers->printer(*name);
    if (!found)
        return failedSize(ERROR_INVALID_PRINTER_NAME);
    // Held until the function returns, since the driver's code must stay loaded during the call
    // below.
    const PrinterDriverModule driver(*found);
    if (!driver.loaded())
        return failedSize(ERROR_UNKNOWN_PRINTER_DRIVER);
    // Mode 0 asks only for the size. Otherwise, without a buffer of its own, the caller gets the printer's default
    // device mode as the starting point.
    const bool sizeOnly = (mode & (DM_OUT_BUFFER | DM_IN_PROMPT)) == 0;
    // An input pointer counts only with DM_IN_BUFFER. With the flag set but a null pointer, the
    // printer's stored device mode is used, as it is without the flag.
    const DEVMODE* start = (mode & DM_IN_BUFFER) ? input : nullptr;
    if (!start && !sizeOnly && !found->devMode.empty())
        start = reinterpret_cast<const DEVMODE*>(found->devMode.data());
    // DM_IN_BUFFER is worked out anew from whether there is a starting point, so the flag and the
    // pointer given to the driver agree. A caller's DM_OUT_BUFFER alone becomes DM_OUT_BUFFER |
    // DM_IN_BUFFER when the printer has a stored device mode. DM_IN_BUFFER alone writes nothing
    // and shows nothing, so it is passed on as 0, the question for the size.
    const WORD driverMode = sizeOnly ? 0 : WORD((mode & (DM_OUT_BUFFER | DM_IN_PROMPT)) | (start ? DM_IN_BUFFER : 0));
    const SHORT answer = driver.call(window, (mode & DM_OUT_BUFFER) ? output : nullptr, *found, start, driverMode);
    if (answer < 0)
        return failedSize(ERROR_INVALID_PARAMETER);
    // The driver's answer goes back unchanged: the size for mode 0, or the button pressed after a
    // prompt. A cancelled dialog is therefore no error here, unlike in PrinterProperties.
    SetLastError(0);
    return answer;
}

// Lets the driver show its dialog and stores the result as the printer's default device mode. It
// calls the driver twice, once for the size of its device mode and once with a buffer of that
// size; nothing is stored unless the user confirms.
BOOL PrinterProperties(HWND window, SpoolHandle printer)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return fail(printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED);
    auto found = printers->printer(*name);
    if (!found)
        return fail(ERROR_INVALID_PRINTER_NAME);
    const PrinterDriverModule driver(*found);
    if (!driver.loaded())
        return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    const SHORT size = driver.call(window, nullptr, *found, nullptr, 0);
    if (size <= 0)
        return fail(ERROR_INVALID_PARAMETER);
    // Built from maximally aligned units because the memory is used as a DEVMODE. The count is
    // rounded up: with units of 16 bytes, a size of 200 gives (200 + 15) / 16 = 13 units, or 208
    // bytes.
    std::vector<std::max_align_t> buffer((std::size_t(size) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    auto* output = reinterpret_cast<DEVMODE*>(buffer.data());
    const auto* start = found->devMode.empty() ? nullptr : reinterpret_cast<const DEVMODE*>(found->devMode.data());
    // The stored device mode is offered as the starting point when there is one, so the dialog
    // opens with the current settings.
    const SHORT answer =
        driver.call(window, output, *found, start, WORD(DM_OUT_BUFFER | DM_IN_PROMPT | (start ? DM_IN_BUFFER : 0)));
    // Tells a driver's failure, a negative answer, from a user who left the dialog without OK,
    // which becomes ERROR_CANCELLED.
    if (answer != IDOK)
        return fail(answer < 0 ? DWORD(ERROR_INVALID_PARAMETER) : ERROR_CANCELLED);
    found->devMode = deviceModeBytes(*output);
    const LONG status = printers->setPrinter(*name, *found);
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

BOOL GetPrinterDriverA(SpoolHandle printer, const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return fail(printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 3)
        return fail(ERROR_INVALID_PARAMETER);
    const auto found = printers->printer(*name);
    // A printer deleted behind its handle and a printer whose driver is missing end in the same
    // error, ERROR_UNKNOWN_PRINTER_DRIVER.
    const auto driver = found ? printers->driver(found->driverName) : std::nullopt;
    if (!driver)
        return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    return answer(sizeof(DRIVER_INFO_3), buffer, size, needed,
                  [&](Layout& layout) { describeDriver(layout, layout.record<DRIVER_INFO_3>(0), *driver); });
}

// Collects the ports from two sources: those of the machine's board together with FILE:, then the
// names in the "ports" section of the profile that are not in the list yet. A board with one
// parallel and two serial ports gives LPT1:, COM1:, COM2: and FILE: before the profile is read.
BOOL EnumPortsA(const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 1 && level != 2)
        return fail(ERROR_INVALID_PARAMETER);
    struct Port {
        std::string name;
        std::string description;
    };
    std::vector<Port> ports;
    const auto& board = ports::board();
    for (int i = 1; i <= board.parallelPortCount(); ++i)
        ports.push_back({"LPT" + std::to_string(i) + ":", "Printer Port"});
    for (int i = 1; i <= board.serialPortCount(); ++i)
        ports.push_back({"COM" + std::to_string(i) + ":", "Communications Port"});
    ports.push_back({"FILE:", "Print to File"});
    std::vector<char> keys(4096, '\0');
    // A null key name asks for all key names of the section, each ended by a zero. The loop steps
    // over them: for "LPT1:" and "COM1:" the positions are 0, 6 and then 12, where it stops.
    const int length = GetProfileString("ports", nullptr, "", keys.data(), INT(keys.size()));
    for (int at = 0; at < length && keys[std::size_t(at)]; at += int(std::strlen(&keys[std::size_t(at)])) + 1) {
        const std::string name = &keys[std::size_t(at)];
        // Compares without regard to case, so a profile entry "com1:" does not list COM1: again.
        // Names added from the profile earlier in the loop are compared as well, so a repeated
        // entry is listed once.
        const bool known = std::any_of(ports.begin(), ports.end(), [&](const Port& port) {
            return port.name.size() == name.size() &&
                   std::equal(name.begin(), name.end(), port.name.begin(),
                              [](char a, char b) { return std::toupper(a) == std::toupper(b); });
        });
        if (!known)
            ports.push_back({name, "Local Port"});
    }
    if (returned)
        *returned = 0;
    const std::size_t recordSize = level == 1 ? sizeof(PORT_INFO_1) : sizeof(PORT_INFO_2);
    const BOOL done = answer(ports.size() * recordSize, buffer, size, needed, [&](Layout& layout) {
        for (std::size_t i = 0; i < ports.size(); ++i) {
            char* name = layout.text(ports[i].name);
            if (level == 1) {
                if (auto* record = layout.record<PORT_INFO_1>(i))
                    record->pName = name;
                continue;
            }
            // Both texts are placed before the record is tested, and only at level 2, since level
            // 1 has no fields for them.
            char* monitor = layout.text("Local Port");
            char* description = layout.text(ports[i].description);
            if (auto* record = layout.record<PORT_INFO_2>(i))
                *record = {name, monitor, description, 0, 0};
        }
    });
    if (done && returned)
        *returned = DWORD(ports.size());
    // The set fault applies only to level 2 here and clears the name of the first port. There is
    // always a first one, because FILE: is in the list on every machine.
    if (done && buffer && level == 2 && machine::runningMachine()->faults().nextSpoolerAnswerInconsistent())
        reinterpret_cast<PORT_INFO_2*>(buffer)[0].pPortName = nullptr;
    return done;
}

namespace {

// The print processor that is always present: it is listed without a registry entry and cannot be
// deleted.
constexpr std::string_view kSystemPrintProcessor = "WinPrint";

// The branch differs between NT and the Windows 95 family, so processors are looked up under the
// environment of the running machine. Needs a running machine, which callers make sure of through
// store().
std::string printProcessorsKey()
{
    const bool nt = machine::runningMachine()->personality().isNt();
    return std::string("System\\CurrentControlSet\\control\\Print\\Environments\\") +
           (nt ? "Windows NT x86" : "Windows 4.0") + "\\Print Processors";
}

std::string printProcessorFolder()
{
    auto* pc = machine::runningMachine();
    if (!pc->personality().isNt())
        return pc->systemDirectory();
    // CreateDirectoryA makes one level at a time, so the parents come first. The results are
    // ignored, as the folders may exist already.
    for (const auto* below : {"\\SPOOL", "\\SPOOL\\PRTPROCS", "\\SPOOL\\PRTPROCS\\W32X86"})
        CreateDirectoryA((pc->systemDirectory() + below).c_str());
    return pc->systemDirectory() + "\\SPOOL\\PRTPROCS\\W32X86";
}

// The system's own comes first, then the subkeys in the order of the registry. A missing key is no
// error and simply leaves the system's processor alone in the list, so the result is never empty.
std::vector<std::string> printProcessors()
{
    std::vector<std::string> names{std::string(kSystemPrintProcessor)};
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, printProcessorsKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    char name[260];
    for (DWORD index = 0; RegEnumKey(key, index, name, sizeof name) == ERROR_SUCCESS; ++index)
        names.emplace_back(name);
    RegCloseKey(key);
    return names;
}

// Both lengths must agree before the characters are compared, so a name does not match its own
// beginning. The cast is needed because toupper is undefined for negative values other than EOF,
// which characters above 127 would be where char is signed.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

BOOL AddPrintProcessorA(const char*, const char*, const char* pathName, const char* printProcessorName)
{
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    const std::string name = textOf(printProcessorName);
    const std::string file = textOf(pathName);
    // The name becomes a registry key below the environment's key; a backslash in it would create
    // nested keys, which printProcessors() would not list under that name.
    if (name.empty() || file.empty() || name.find('\\') != std::string::npos)
        return fail(ERROR_INVALID_PARAMETER);
    for (const auto& existing : printProcessors())
        if (sameName(existing, name))
            return fail(ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED);
    // The file must already be in the print processor folder: this call only registers it and does
    // not copy it. The registry is touched only after this check, so a missing file leaves no key
    // behind.
    const std::string path = printProcessorFolder() + "\\" + file;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return fail(ERROR_FILE_NOT_FOUND);
    HKEY key = 0;
    const std::string keyPath = printProcessorsKey() + "\\" + name;
    LONG status = RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        // Stores the bare file name as it was given, with its closing zero counted in the size, as
        // REG_SZ data should be. The status is kept across the closing of the key, so a failed
        // write is still reported.
        status = RegSetValueEx(key, "Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                               DWORD(file.size() + 1));
        RegCloseKey(key);
    }
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

BOOL EnumPrintProcessorsA(const char*, const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                          DWORD* returned)
{
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 1)
        return fail(ERROR_INVALID_PARAMETER);
    const auto names = printProcessors();
    if (returned)
        *returned = 0;
    // One record per name, filled by the same two passes as the other lists.
    const BOOL done = answer(names.size() * sizeof(PRINTPROCESSOR_INFO_1), buffer, size, needed, [&](Layout& layout) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            char* name = layout.text(names[i]);
            if (auto* record = layout.record<PRINTPROCESSOR_INFO_1>(i))
                record->pName = name;
        }
    });
    if (done && returned)
        *returned = DWORD(names.size());
    return done;
}

BOOL DeletePrintProcessorA(const char*, const char*, const char* printProcessorName)
{
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    const std::string name = textOf(printProcessorName);
    // Tested before the registry, since the system's processor exists whether or not a key does.
    if (sameName(name, kSystemPrintProcessor))
        return fail(ERROR_ACCESS_DENIED);
    // Removes the registration only; the processor's file stays in its folder.
    const LONG status = RegDeleteKey(HKEY_LOCAL_MACHINE, (printProcessorsKey() + "\\" + name).c_str());
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

BOOL GetPrintProcessorDirectoryA(const char*, const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed)
{
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 1)
        return fail(ERROR_INVALID_PARAMETER);
    // On NT this also creates the folder, so a caller can copy its file there straight away and
    // then call AddPrintProcessorA.
    const std::string folder = printProcessorFolder();
    if (needed)
        *needed = DWORD(folder.size() + 1);
    if (!buffer || size < folder.size() + 1)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return succeed();
}

namespace {

// The built-in monitor: always listed, and refused by DeleteMonitorA. AddMonitorA rejects a second
// one by this name because monitors() includes it.
constexpr std::string_view kSystemMonitor = "Local Port";
constexpr std::string_view kMonitorsKey = "System\\CurrentControlSet\\control\\Print\\Monitors";

// The monitors with their files; the system's own first.
std::vector<std::pair<std::string, std::string>> monitors()
{
    std::vector<std::pair<std::string, std::string>> found{{std::string(kSystemMonitor), "localmon.dll"}};
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, std::string(kMonitorsKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return found;
    char name[260];
    for (DWORD index = 0; RegEnumKey(key, index, name, sizeof name) == ERROR_SUCCESS; ++index) {
        HKEY monitor = 0;
        // Declared inside the loop and cleared each time, so a monitor whose key cannot be opened
        // or has no "Driver" value is listed with an empty file name and not with that of the
        // monitor before it.
        char file[260] = {};
        DWORD type = 0, length = sizeof file;
        if (RegOpenKeyEx(key, name, 0, KEY_READ, &monitor) == ERROR_SUCCESS) {
            RegQueryValueEx(monitor, "Driver", nullptr, &type, reinterpret_cast<BYTE*>(file), &length);
            RegCloseKey(monitor);
        }
        found.emplace_back(name, file);
    }
    RegCloseKey(key);
    return found;
}

} // namespace

BOOL AddMonitorA(const char*, DWORD level, const void* info)
{
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 2 || !info)
        return fail(ERROR_INVALID_LEVEL);
    const auto& record = *static_cast<const MONITOR_INFO_2*>(info);
    const std::string name = textOf(record.pName);
    const std::string file = textOf(record.pDLLName);
    // The file must be a bare name, because it is joined to the system directory below; a
    // separator or a drive colon would point elsewhere. The monitor's name becomes a registry key
    // and so may not hold a backslash.
    if (name.empty() || file.empty() || name.find('\\') != std::string::npos ||
        file.find_first_of("\\/:") != std::string::npos)
        return fail(ERROR_INVALID_PARAMETER);
    for (const auto& existing : monitors())
        if (sameName(existing.first, name))
            return fail(ERROR_PRINT_MONITOR_ALREADY_INSTALLED);
    // As with print processors, the file has to be in place before the monitor is registered.
    const std::string path = machine::runningMachine()->systemDirectory() + "\\" + file;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return fail(ERROR_FILE_NOT_FOUND);
    HKEY key = 0;
    const std::string keyPath = std::string(kMonitorsKey) + "\\" + name;
    LONG status = RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueEx(key, "Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                               DWORD(file.size() + 1));
        RegCloseKey(key);
    }
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

BOOL EnumMonitorsA(const char*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    if (!store())
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    if (level != 1 && level != 2)
        return fail(ERROR_INVALID_LEVEL);
    const auto found = monitors();
    const bool nt = machine::runningMachine()->personality().isNt();
    if (returned)
        *returned = 0;
    const std::size_t recordSize = level == 1 ? sizeof(MONITOR_INFO_1) : sizeof(MONITOR_INFO_2);
    const BOOL done = answer(found.size() * recordSize, buffer, size, needed, [&](Layout& layout) {
        for (std::size_t i = 0; i < found.size(); ++i) {
            char* name = layout.text(found[i].first);
            if (level == 1) {
                if (auto* record = layout.record<MONITOR_INFO_1>(i))
                    record->pName = name;
                continue;
            }
            // The environment is that of the running machine and the same for each monitor, as the
            // registry entries do not record one.
            char* environment = layout.text(nt ? "Windows NT x86" : "Windows 4.0");
            char* file = layout.text(found[i].second);
            if (auto* record = layout.record<MONITOR_INFO_2>(i))
                *record = {name, environment, file};
        }
    });
    if (done && returned)
        *returned = DWORD(found.size());
    return done;
}

BOOL DeleteMonitorA(const char*, const char*, const char* monitorName)
{
    auto* printers = store();
    if (!printers)
        return fail(ERROR_CALL_NOT_IMPLEMENTED);
    const std::string name = textOf(monitorName);
    if (sameName(name, kSystemMonitor))
        return fail(ERROR_ACCESS_DENIED);
    const auto found = monitors();
    // Finds the monitor without regard to case and keeps the entry, so the delete below uses the
    // name as it is registered.
    const auto known = std::find_if(found.begin(), found.end(), [&](const auto& m) { return sameName(m.first, name); });
    if (known == found.end())
        return fail(ERROR_UNKNOWN_PRINT_MONITOR);
    // A monitor that an installed driver names is kept, since deleting it would leave that driver
    // with a monitor that is gone. Drivers that use it have to be deleted first.
    for (const auto& driver : printers->drivers())
        if (sameName(driver.monitorName, name))
            return fail(ERROR_PRINT_MONITOR_IN_USE);
    const LONG status = RegDeleteKey(HKEY_LOCAL_MACHINE, (std::string(kMonitorsKey) + "\\" + known->first).c_str());
    return status == ERROR_SUCCESS ? succeed() : fail(DWORD(status));
}

// Returns the error code itself, unlike the calls that return BOOL, and does not set the last
// error here. Callers must compare the result with ERROR_SUCCESS and not test it as true or false.
DWORD SetPrinterDataA(SpoolHandle printer, const char* valueName, DWORD type, const BYTE* data, DWORD size)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED;
    return DWORD(printers->setData(*name, textOf(valueName), type, data, size));
}

DWORD GetPrinterDataA(SpoolHandle printer, const char* valueName, DWORD* type, BYTE* data, DWORD size, DWORD* needed)
{
    auto* printers = store();
    const auto* name = printerOf(printer);
    if (!printers || !name)
        return printers ? ERROR_INVALID_HANDLE : ERROR_CALL_NOT_IMPLEMENTED;
    // The store writes the type, the data and the needed size straight into the caller's
    // variables; answer() has no part in it, because a value is plain bytes without a record.
    return DWORD(printers->getData(*name, textOf(valueName), type, data, size, needed));
}

} // namespace win
