/*
 * Keeps the PC's printers and printer drivers as registry keys below one Print branch and copies
 * what applications look for into WIN.INI. A change is checked first, then written to the registry
 * in a transaction, and only then carried over to WIN.INI, whose listeners are told last. The
 * registry is the source: the WIN.INI lines are built from its records, so the order matters.
 * Printers refer to drivers by name, and the checks on adding, changing and deleting keep that
 * name pointing at an installed driver. On a PC without a registry, changes answer
 * ERROR_CALL_NOT_IMPLEMENTED and lookups find nothing.
 */
#include "platform/machine/printerstore.h"

#include "platform/machine/machine.h"
#include "platform/machine/profilefile.h"

#include <cstring>

namespace win::machine {

namespace {

const KeyPath kPrintBranch = keyPath("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Print");
constexpr std::string_view kDriverData = "PrinterDriverData";
// This value lies on the "Printers" key itself, beside the subkeys of the printers, and holds the
// name of one of them.
constexpr std::string_view kDefaultPrinterValue = "DefaultPrinter";
// The time-outs a new printer gets in [PrinterPorts], in seconds: device not selected, transmission retry.
constexpr std::string_view kPortTimeouts = ",15,45";

// The path is taken by value, so the shared branch constant stays as it is. Each name becomes
// exactly one step of the path and is not split at backslashes.
KeyPath below(KeyPath path, std::initializer_list<std::string_view> names)
{
    for (const auto name : names)
        path.emplace_back(name);
    return path;
}

// A printer's key: backslashes of a connection's name ("\\SERVER\PRINTER") become commas, which no name holds.
std::string keyNameOf(std::string_view printer)
{
    std::string name(printer);
    for (char& c : name)
        if (c == '\\')
            c = ',';
    return name;
}

// Undoes keyNameOf: ",,SERVER,PRINTER" becomes "\\SERVER\PRINTER" again. This loses nothing only
// because addPrinter and setPrinter refuse names with a comma.
std::string printerNameOf(std::string keyName)
{
    for (char& c : keyName)
        if (c == ',')
            c = '\\';
    return keyName;
}

KeyPath printerKey(std::string_view printer)
{
    return below(kPrintBranch, {"Printers", keyNameOf(printer)});
}

KeyPath driverKey(std::string_view driver)
{
    return below(kPrintBranch, {"Drivers", driver});
}

// Reads a value as text up to its first zero byte. A missing value and an empty one both give an
// empty string, and the stored type is not looked at.
std::string textOf(const Registry& tree, const KeyPath& key, std::string_view name)
{
    const auto value = tree.value(key, name);
    if (!value || value->data.empty())
        return {};
    std::string text(value->data.begin(), value->data.end());
    if (const auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// Puts the number together from its low byte up: the bytes 10 01 00 00 (hex) give 0x110, or 272. A
// missing value or one shorter than four bytes counts as 0, so a caller that must tell missing
// from zero has to ask for the value itself.
DWORD numberOf(const Registry& tree, const KeyPath& key, std::string_view name)
{
    const auto value = tree.value(key, name);
    if (!value || value->data.size() < 4)
        return 0;
    return DWORD(value->data[0]) | DWORD(value->data[1]) << 8 | DWORD(value->data[2]) << 16 |
           DWORD(value->data[3]) << 24;
}

// Writes a record's fields; the first failure is the answer.
class FieldWriter {
public:
    // Holds a reference to the registry, which must outlive the writer. Each call returns the
    // writer itself so that the fields can be chained, and after a failure the remaining calls do
    // nothing.
    FieldWriter(Registry& tree, KeyPath key) : tree_(tree), key_(std::move(key)) {}
    FieldWriter& text(std::string_view name, std::string_view value)
    {
        if (status_ == ERROR_SUCCESS)
            status_ = tree_.setValue(key_, name, stringValue(value));
        return *this;
    }
    FieldWriter& number(std::string_view name, DWORD value)
    {
        if (status_ == ERROR_SUCCESS)
            status_ = tree_.setValue(key_, name, dwordValue(value));
        return *this;
    }
    // An empty value is not written.
    FieldWriter& bytes(std::string_view name, const std::vector<BYTE>& value)
    {
        if (status_ == ERROR_SUCCESS && !value.empty())
            status_ = tree_.setValue(key_, name, RegistryValue{REG_BINARY, value});
        return *this;
    }
    LONG status() const { return status_; }

private:
    Registry& tree_;
    KeyPath key_;
    LONG status_ = ERROR_SUCCESS;
};

// Serves both new and existing printers, and writes the whole record rather than the differences.
// Must run inside a transaction of the caller, as a failure halfway leaves some fields already
// set.
LONG writePrinter(Registry& tree, const Printer& printer)
{
    const auto key = printerKey(printer.name);
    // Only the deeper data key is named here; the printer's own key, which receives the fields
    // below, has to come into being on the way to it.
    if (const LONG status = tree.createKey(below(key, {kDriverData})); status != ERROR_SUCCESS)
        return status;
    // The default flag is masked out of the attributes, because which printer is the default is
    // recorded once, in the "DefaultPrinter" value. printer() puts the flag back when it reads the
    // record.
    return FieldWriter(tree, key)
        .text("Name", printer.name)
        .text("Printer Driver", printer.driverName)
        .text("Port", printer.port)
        .text("Description", printer.comment)
        .text("Location", printer.location)
        .text("Share Name", printer.shareName)
        .text("Separator File", printer.separatorFile)
        .text("Print Processor", printer.printProcessor)
        .text("Datatype", printer.dataType)
        .text("Parameters", printer.parameters)
        .number("Attributes", printer.attributes & ~PRINTER_ATTRIBUTE_DEFAULT)
        .number("Priority", printer.priority)
        .number("Default Priority", printer.defaultPriority)
        .number("StartTime", printer.startTime)
        .number("UntilTime", printer.untilTime)
        .number("dnsTimeout", printer.notSelectedTimeout)
        .number("txTimeout", printer.retryTimeout)
        .bytes("Default DevMode", printer.devMode)
        .status();
}

// Takes apart a list whose items end in a zero byte: "A\0B\0\0" gives "A", "B" and an empty item
// for the closing zero. A last item without its zero is accepted too.
std::vector<std::string> splitList(const std::string& joined)
{
    std::vector<std::string> items;
    for (std::size_t start = 0; start < joined.size();) {
        const auto end = joined.find('\0', start);
        items.push_back(joined.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Drops the empty item that the closing zero leaves behind, and with it any empty name in the
    // list.
    std::erase(items, std::string{});
    return items;
}

// Stops at the first failure with part of the branch already gone, so the callers here run it
// inside a transaction.
LONG deleteTree(Registry& tree, const KeyPath& key)
{
    // The registry deletes no key with subkeys, so the branch goes from the leaves up.
    if (const auto subkeys = tree.subkeys(key))
        for (const auto& name : *subkeys)
            if (const LONG status = deleteTree(tree, below(key, {name})); status != ERROR_SUCCESS)
                return status;
    return tree.deleteKey(key);
}

// Leaves the driver's name out of the fields, since the key itself carries it; driver() reads it
// back from there.
LONG writeDriver(Registry& tree, const KeyPath& key, const PrinterDriver& driver)
{
    if (const LONG status = tree.createKey(key); status != ERROR_SUCCESS)
        return status;
    // The list is stored as zero-terminated names followed by one more zero: "A.DLL" and "B.HLP"
    // become "A.DLL\0B.HLP\0\0". Without dependent files only the single closing zero is stored.
    // splitList is the counterpart.
    std::string dependents;
    for (const auto& file : driver.dependentFiles)
        dependents += file + '\0';
    RegistryValue dependentList{REG_MULTI_SZ, std::vector<BYTE>(dependents.begin(), dependents.end())};
    dependentList.data.push_back(0);
    const LONG status = FieldWriter(tree, key)
                            .text("Environment", driver.environment)
                            .text("Driver", driver.driverPath)
                            .text("Data File", driver.dataFile)
                            .text("Configuration File", driver.configFile)
                            .text("Help File", driver.helpFile)
                            .text("Monitor", driver.monitorName)
                            .text("Datatype", driver.defaultDataType)
                            .number("Version", driver.version)
                            .status();
    // The list goes in last and only when the text and number fields succeeded, so that their
    // first error is not overwritten by a later success.
    return status == ERROR_SUCCESS ? tree.setValue(key, "Dependent Files", dependentList) : status;
}

} // namespace

// The argument is either a pointer to a name or one of two reserved numbers passed in place of a
// pointer. The numbers must be compared first, because reading them as a string would access an
// invalid address. Null gives an empty name.
std::string printerDataName(const char* nameOrNumber)
{
    const auto number = reinterpret_cast<std::uintptr_t>(nameOrNumber);
    if (number == INT_PD_DEFAULT_DEVMODE)
        return std::string(kDefaultDevModeValue);
    if (number == INT_PD_PRINTER_MODEL)
        return std::string(kPrinterModelValue);
    return nameOrNumber ? std::string(nameOrNumber) : std::string{};
}

// Null means that this PC has no registry. The public methods test for it before they touch a key.
Registry* PrinterStore::registry() const
{
    return machine_.personality().hasRegistry() ? &machine_.registry() : nullptr;
}

// True for Win95, Win98, Nt4 and Nt5. On Nt351 the printers are still kept in the registry, but
// writeWinIni and writeDefaultDevice return without doing anything.
bool PrinterStore::keepsWinIni() const
{
    const auto windows = machine_.personality().windows;
    return windows != WindowsVersion::Win31 && windows != WindowsVersion::Nt351;
}

// A backslash in the name is refused because, unlike a printer's name, a driver's name becomes its
// key without any replacement. An installed driver is never overwritten; it has to be deleted
// first.
LONG PrinterStore::addDriver(const PrinterDriver& driver)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (driver.name.empty() || driver.name.find('\\') != std::string::npos)
        return ERROR_INVALID_PARAMETER;
    const auto key = driverKey(driver.name);
    if (tree->exists(key))
        return ERROR_PRINTER_DRIVER_ALREADY_INSTALLED;
    return tree->transaction([&] { return writeDriver(*tree, key, driver); });
}

// Looks the driver up by name and fills a record from its key. Fields that are missing there come
// back empty or 0 rather than failing the lookup.
std::optional<PrinterDriver> PrinterStore::driver(std::string_view name) const
{
    auto* tree = registry();
    const auto key = driverKey(name);
    if (!tree || !tree->exists(key))
        return std::nullopt;
    PrinterDriver driver;
    // Starts with the name as the caller spelled it, which stays in place if the list of drivers
    // cannot be read.
    driver.name = key.back();
    // The key keeps the spelling it was made with.
    if (const auto names = tree->subkeys(below(kPrintBranch, {"Drivers"})))
        for (const auto& existing : *names)
            if (equalsIgnoringCase(existing, name))
                driver.name = existing;
    driver.environment = textOf(*tree, key, "Environment");
    driver.driverPath = textOf(*tree, key, "Driver");
    driver.dataFile = textOf(*tree, key, "Data File");
    driver.configFile = textOf(*tree, key, "Configuration File");
    driver.helpFile = textOf(*tree, key, "Help File");
    driver.monitorName = textOf(*tree, key, "Monitor");
    driver.defaultDataType = textOf(*tree, key, "Datatype");
    driver.version = numberOf(*tree, key, "Version");
    if (const auto list = tree->value(key, "Dependent Files"))
        driver.dependentFiles = splitList(std::string(list->data.begin(), list->data.end()));
    return driver;
}

std::vector<PrinterDriver> PrinterStore::drivers() const
{
    std::vector<PrinterDriver> found;
    auto* tree = registry();
    if (!tree)
        return found;
    // The "Drivers" key may not exist before the first driver is added, which counts as an empty
    // list.
    for (const auto& name : tree->subkeys(below(kPrintBranch, {"Drivers"})).value_or(std::vector<std::string>{}))
        if (auto driver = this->driver(name))
            found.push_back(std::move(*driver));
    return found;
}

LONG PrinterStore::deleteDriver(std::string_view name)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (!tree->exists(driverKey(name)))
        return ERROR_UNKNOWN_PRINTER_DRIVER;
    // Printers hold their driver by name only, so deleting a driver in use would leave them
    // pointing at nothing. The comparison ignores case, as the two spellings may differ.
    for (const auto& printer : printers())
        if (equalsIgnoringCase(printer.driverName, name))
            return ERROR_PRINTER_DRIVER_IN_USE;
    return tree->transaction([&] { return deleteTree(*tree, driverKey(name)); });
}

// Checks the name, that it is new and that its driver is installed, before anything is written.
// The WIN.INI step reports no result, so a printer counts as added once its registry record is
// written, and only choosing the default can still change the answer.
LONG PrinterStore::addPrinter(const Printer& printer)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    // A comma would split the name in every win.ini line that carries it.
    if (printer.name.empty() || printer.name.find(',') != std::string::npos)
        return ERROR_INVALID_PRINTER_NAME;
    if (tree->exists(printerKey(printer.name)))
        return ERROR_PRINTER_ALREADY_EXISTS;
    if (!tree->exists(driverKey(printer.driverName)))
        return ERROR_UNKNOWN_PRINTER_DRIVER;
    if (const LONG status = tree->transaction([&] { return writePrinter(*tree, printer); }); status != ERROR_SUCCESS)
        return status;
    // Needs the driver's record in the registry, from which the driver part of the lines is
    // derived. The empty second argument means that no old lines have to go.
    writeWinIni(&printer, {});
    // The first printer, or one that asks for it, becomes the default.
    if ((printer.attributes & PRINTER_ATTRIBUTE_DEFAULT) || !defaultPrinter())
        return setDefaultPrinter(printer.name);
    return ERROR_SUCCESS;
}

// The name in the result comes from the stored "Name" field, so it has the spelling the printer
// was saved with and not that of the caller.
std::optional<Printer> PrinterStore::printer(std::string_view name) const
{
    auto* tree = registry();
    const auto key = printerKey(name);
    if (!tree || !tree->exists(key))
        return std::nullopt;
    Printer printer;
    printer.name = textOf(*tree, key, "Name");
    printer.driverName = textOf(*tree, key, "Printer Driver");
    printer.port = textOf(*tree, key, "Port");
    printer.comment = textOf(*tree, key, "Description");
    printer.location = textOf(*tree, key, "Location");
    printer.shareName = textOf(*tree, key, "Share Name");
    printer.separatorFile = textOf(*tree, key, "Separator File");
    printer.printProcessor = textOf(*tree, key, "Print Processor");
    printer.dataType = textOf(*tree, key, "Datatype");
    printer.parameters = textOf(*tree, key, "Parameters");
    printer.attributes = numberOf(*tree, key, "Attributes");
    printer.priority = numberOf(*tree, key, "Priority");
    printer.defaultPriority = numberOf(*tree, key, "Default Priority");
    printer.startTime = numberOf(*tree, key, "StartTime");
    printer.untilTime = numberOf(*tree, key, "UntilTime");
    // The time-outs are read only when present, because numberOf would turn a missing one into 0
    // and wipe out the value a new Printer starts with.
    if (tree->value(key, "dnsTimeout"))
        printer.notSelectedTimeout = numberOf(*tree, key, "dnsTimeout");
    if (tree->value(key, "txTimeout"))
        printer.retryTimeout = numberOf(*tree, key, "txTimeout");
    if (const auto devMode = tree->value(key, "Default DevMode"))
        printer.devMode = devMode->data;
    // The flag is worked out at each reading by comparing names, so choosing another default does
    // not require rewriting the printers' attributes.
    if (const auto chosen = defaultPrinter(); chosen && equalsIgnoringCase(*chosen, printer.name))
        printer.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    return printer;
}

// Key names are turned back into printer names before the lookup, which turns them into key names
// once more. The order is that of the registry's subkeys, and deletePrinter relies on it to pick a
// successor.
std::vector<Printer> PrinterStore::printers() const
{
    std::vector<Printer> found;
    auto* tree = registry();
    if (!tree)
        return found;
    for (const auto& name : tree->subkeys(below(kPrintBranch, {"Printers"})).value_or(std::vector<std::string>{}))
        if (auto printer = this->printer(printerNameOf(name)))
            found.push_back(std::move(*printer));
    return found;
}

// The changed record replaces all fields, so a caller that wants to alter one should start from
// what printer() returned. A different name moves the printer to a new key.
LONG PrinterStore::setPrinter(std::string_view name, const Printer& changed)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto old = printer(name);
    if (!old)
        return ERROR_INVALID_PRINTER_NAME;
    if (changed.name.empty() || changed.name.find(',') != std::string::npos)
        return ERROR_INVALID_PRINTER_NAME;
    if (!tree->exists(driverKey(changed.driverName)))
        return ERROR_UNKNOWN_PRINTER_DRIVER;
    // A name that differs only in case is no rename: the record is rewritten in place, and the
    // check for an existing printer, which would find this very one, is skipped.
    const bool renamed = !equalsIgnoringCase(old->name, changed.name);
    if (renamed && tree->exists(printerKey(changed.name)))
        return ERROR_PRINTER_ALREADY_EXISTS;
    // In a rename the new key is written first, then the data values are copied, and the old key
    // is deleted last, since it is the source of the copy.
    const LONG status = tree->transaction([&] {
        LONG step = writePrinter(*tree, changed);
        if (!renamed || step != ERROR_SUCCESS)
            return step;
        // The data values move along with the printer.
        const auto from = below(printerKey(old->name), {kDriverData});
        const auto to = below(printerKey(changed.name), {kDriverData});
        // A printer without a data key simply has nothing to copy; the long type expression only
        // names the empty list used in that case.
        for (const auto& [valueName, value] : tree->values(from).value_or(decltype(tree->values(from))::value_type{}))
            if ((step = tree->setValue(to, valueName, value)) != ERROR_SUCCESS)
                return step;
        return deleteTree(*tree, printerKey(old->name));
    });
    if (status != ERROR_SUCCESS)
        return status;
    // Taken from the record read before the change. After a rename from "Laser" to "Office" the
    // "DefaultPrinter" value still says "Laser", whose key is gone, so asking now would find no
    // default.
    const bool wasDefault = old->attributes & PRINTER_ATTRIBUTE_DEFAULT;
    writeWinIni(&changed, renamed ? old->name : std::string{});
    // Also runs when the default printer keeps its name, because its driver or port may have
    // changed and the "device" line in WIN.INI repeats both. Leaving the flag out of the changed
    // record does not take the default away.
    if (wasDefault || (changed.attributes & PRINTER_ATTRIBUTE_DEFAULT))
        return setDefaultPrinter(changed.name);
    return ERROR_SUCCESS;
}

LONG PrinterStore::deletePrinter(std::string_view name)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    // The copy is needed after the key is gone: for the name of the WIN.INI lines and to know
    // whether this was the default.
    const auto old = printer(name);
    if (!old)
        return ERROR_INVALID_PRINTER_NAME;
    if (const LONG status = tree->transaction([&] { return deleteTree(*tree, printerKey(old->name)); });
        status != ERROR_SUCCESS)
        return status;
    writeWinIni(nullptr, old->name);
    if (old->attributes & PRINTER_ATTRIBUTE_DEFAULT) {
        // Another printer takes over as the default, when there is one.
        const auto rest = printers();
        // The successor is the first printer in the registry's order; setDefaultPrinter then
        // updates both the registry and WIN.INI.
        if (!rest.empty())
            return setDefaultPrinter(rest.front().name);
        // That was the last printer. The value has to go before WIN.INI is updated, as
        // writeDefaultDevice asks for the default again and removes the "device" line when there
        // is none.
        tree->deleteValue(below(kPrintBranch, {"Printers"}), kDefaultPrinterValue);
        writeDefaultDevice();
    }
    return ERROR_SUCCESS;
}

// Gives the default only while its key exists, so a name left over from a deleted printer counts
// as no default. It tests the key instead of calling printer(), which calls this method itself and
// would recurse without end.
std::optional<std::string> PrinterStore::defaultPrinter() const
{
    auto* tree = registry();
    if (!tree)
        return std::nullopt;
    const auto name = textOf(*tree, below(kPrintBranch, {"Printers"}), kDefaultPrinterValue);
    if (name.empty() || !tree->exists(printerKey(name)))
        return std::nullopt;
    return name;
}

LONG PrinterStore::setDefaultPrinter(std::string_view name)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    // The lookup also supplies the stored spelling, which is what goes into the registry instead
    // of the caller's.
    const auto chosen = printer(name);
    if (!chosen)
        return ERROR_INVALID_PRINTER_NAME;
    const LONG status =
        tree->setValue(below(kPrintBranch, {"Printers"}), kDefaultPrinterValue, stringValue(chosen->name));
    // Comes after the registry write because writeDefaultDevice reads the new default from there.
    if (status == ERROR_SUCCESS)
        writeDefaultDevice();
    return status;
}

std::string PrinterStore::driverBaseName(std::string_view driverName) const
{
    // NT's win.ini names the spooler as every printer's driver: applications reach the driver through it.
    if (machine_.personality().isNt())
        return "winspool";
    // For a driver file "C:\WINDOWS\SYSTEM\pscript.drv" the steps below give "pscript.drv" and
    // then "PSCRIPT". Without a record the driver's name goes through the same steps.
    const auto record = driver(driverName);
    std::string file = record ? record->driverPath : std::string(driverName);
    if (const auto slash = file.find_last_of("\\/:"); slash != std::string::npos)
        file = file.substr(slash + 1);
    // A name without a dot is kept whole, since the search then yields the largest position and
    // the cut takes everything.
    return upperCase(file.substr(0, file.rfind('.')));
}

// Either part may be left out: a null printer only removes lines, and an empty name only adds
// them. Lines under the old name go first, so that a rename ends with just the new ones.
void PrinterStore::writeWinIni(const Printer* added, std::string_view removed)
{
    if (!keepsWinIni())
        return;
    const auto where = profileLocation(machine_, "WIN.INI");
    if (!where)
        return;
    auto document = readProfile(machine_, *where);
    if (!removed.empty()) {
        document.removeKey("devices", removed);
        document.removeKey("PrinterPorts", removed);
    }
    if (added) {
        const auto base = driverBaseName(added->driverName);
        // With driver base "PSCRIPT" and port "LPT1:" the line's value is "PSCRIPT,LPT1:" here and
        // "PSCRIPT,LPT1:,15,45" in the next section.
        document.setValue("devices", added->name, base + "," + added->port);
        document.setValue("PrinterPorts", added->name, base + "," + added->port + std::string(kPortTimeouts));
    }
    // Listeners are called only after a successful write, so that one that reads the file again
    // finds the new lines. The callback may be unset.
    if (writeProfile(machine_, *where, document) && winIniChanged_) {
        winIniChanged_("devices");
        winIniChanged_("PrinterPorts");
    }
}

// Takes no printer as argument but rebuilds the "device" line from the registry, so the
// "DefaultPrinter" value must be up to date before the call.
void PrinterStore::writeDefaultDevice()
{
    if (!keepsWinIni())
        return;
    const auto where = profileLocation(machine_, "WIN.INI");
    if (!where)
        return;
    auto document = readProfile(machine_, *where);
    const auto chosen = defaultPrinter();
    // The default is known only by name; its driver and port need the full record.
    const auto record = chosen ? printer(*chosen) : std::nullopt;
    if (record)
        document.setValue("windows", "device",
                          record->name + "," + driverBaseName(record->driverName) + "," + record->port);
    else
        document.removeKey("windows", "device");
    if (writeProfile(machine_, *where, document) && winIniChanged_)
        winIniChanged_("windows");
}

// Supports asking for the size first: type and needed are filled in before the buffer is checked.
// For a value of 12 bytes and a buffer of 8, needed becomes 12, nothing is copied and the answer
// is ERROR_MORE_DATA.
LONG PrinterStore::getData(std::string_view printer, std::string_view valueName, DWORD* type, BYTE* data, DWORD size,
                           DWORD* needed) const
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto record = this->printer(printer);
    if (!record)
        return ERROR_INVALID_PRINTER_NAME;
    // The printer model is not stored as data but answered from the driver's name, so it stays
    // right when the printer gets another driver.
    std::optional<RegistryValue> value;
    if (equalsIgnoringCase(valueName, kPrinterModelValue))
        value = stringValue(record->driverName);
    else
        value = tree->value(below(printerKey(record->name), {kDriverData}), valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    if (needed)
        *needed = DWORD(value->data.size());
    // A null buffer gives ERROR_MORE_DATA even for an empty value, so the copy below always has a
    // destination.
    if (!data || size < value->data.size())
        return ERROR_MORE_DATA;
    std::memcpy(data, value->data.data(), value->data.size());
    return ERROR_SUCCESS;
}

// Stores the bytes under the given type as they come, without checking that the two fit together.
LONG PrinterStore::setData(std::string_view printer, std::string_view valueName, DWORD type, const BYTE* data,
                           DWORD size)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto record = this->printer(printer);
    if (!record)
        return ERROR_INVALID_PRINTER_NAME;
    if (equalsIgnoringCase(valueName, kPrinterModelValue) || (!data && size))
        return ERROR_INVALID_PARAMETER; // the model follows the driver
    // Null data gets this far only with size 0 and stores an empty value.
    RegistryValue value{type, data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>{}};
    return tree->setValue(below(printerKey(record->name), {kDriverData}), valueName, value);
}

// The registry's own status is the answer, also when the printer has no such value.
LONG PrinterStore::deleteData(std::string_view printer, std::string_view valueName)
{
    auto* tree = registry();
    if (!tree)
        return ERROR_CALL_NOT_IMPLEMENTED;
    const auto record = this->printer(printer);
    if (!record)
        return ERROR_INVALID_PRINTER_NAME;
    return tree->deleteValue(below(printerKey(record->name), {kDriverData}), valueName);
}

} // namespace win::machine
