#include "src/setup/engine/printprocessor.h"

#include "platform/kernel/kernel32.h"
#include "platform/winspool/winspool.h"
#include "src/setup/engine/installlog.h"
#include "src/setup/engine/registrykey.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/utilities.h"

#include <cstring>

namespace setup {

namespace {

constexpr std::string_view kSystemPrintProcessor = "WinPrint";

std::string scriptLineOf(const SetupContext& context, std::string_view section, std::string_view key)
{
    std::string line;
    if (const auto* found = FindLoadedSection(section, context.scriptSections))
        if (FindScriptLine(line, key, true, *found))
            return line;
    return {};
}

} // namespace

std::string CPrintProcessorComponent::QueryPrintProcessorDirectory() const
{
    char folder[260] = {};
    win::DWORD needed = 0;
    if (!isWindows31() && win::GetPrintProcessorDirectoryA(nullptr, nullptr, 1, reinterpret_cast<win::BYTE*>(folder),
                                                           sizeof folder, &needed))
        return folder;
    return GetLogicalDirectory(LddSystem, context_);
}

bool CPrintProcessorComponent::IsComponentInstalled(std::string_view name)
{
    win::DWORD needed = 0, count = 0;
    if (win::EnumPrintProcessorsA(nullptr, nullptr, 1, nullptr, 0, &needed, &count))
        return false;
    std::vector<std::uint64_t> block((needed + 7) / 8);
    if (!win::EnumPrintProcessorsA(nullptr, nullptr, 1, reinterpret_cast<win::BYTE*>(block.data()), needed, &needed,
                                   &count))
        return false;
    const auto* records = reinterpret_cast<const win::PRINTPROCESSOR_INFO_1*>(block.data());
    for (win::DWORD i = 0; i < count; ++i)
        if (records[i].pName && name == records[i].pName)
            return true;
    return false;
}

std::size_t CPrintProcessorComponent::CollectFiles(std::string_view model, CopyList& list)
{
    if (isWindows31())
        return 0;
    std::string setupInfo;
    for (const auto* section : context_.sections("setupinfo"))
        for (const auto& line : section->lines)
            if (setupInfo.empty() && FieldOf(line, 0) == model)
                setupInfo = line;
    const std::string pair = FieldOf(scriptLineOf(context_, "printerinfo", FieldOf(setupInfo, 3)), 10);
    name_ = FieldOf(pair, 1);
    file_ = FieldOf(pair, 2);
    if (name_.empty())
        return 0;
    std::string source;
    if (const auto line = scriptLineOf(context_, "setup", "oemsetup.inf"); !line.empty())
        source = FieldOf(line, context_.machineType == MachineType::Pc98 ? 1 : 2);
    const bool unattended = context_.has(OptionUnattended) || context_.has(OptionFromInstalledDriver);
    const std::uint16_t flags = unattended && platform() != SpoolerPlatform::WindowsNt ? 0 : 1;
    const std::string destination = QueryPrintProcessorDirectory();
    std::size_t queued = 0;
    for (const auto* section : context_.sections("printprocessors"))
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            if (key.empty() || key == name_)
                queued += QueueFileGroup(line, list, source, destination, flags, context_);
        }
    return queued;
}

SetupResultId CPrintProcessorComponent::AddPrintProcessor()
{
    if (name_.empty() || file_.empty() || IsComponentInstalled(name_))
        return SetupResultId::Complete;
    CInstallLog log;
    const std::string file(GetPathFileName(file_));
    if (win::AddPrintProcessorA(nullptr, nullptr, file.c_str(), name_.c_str())) {
        log.LogEntry(LogText::InstallPrintProcessor, LogText::Success);
        return SetupResultId::Complete;
    }
    const auto error = win::GetLastError();
    if (error == win::ERROR_ALREADY_EXISTS || error == win::ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED) {
        log.LogEntry(LogText::InstallPrintProcessor, LogText::AlreadyExist);
        return SetupResultId::Complete;
    }
    log.LogEntry(LogText::InstallPrintProcessor, LogText::False);
    return SetupResultId(572);
}

bool CPrintProcessorComponent::FindPrinterPrintProcessor(std::string_view printer)
{
    name_.clear();
    file_.clear();
    if (isWindows31())
        return false;
    const auto printers = EnumSpoolerPrinters();
    if (!printers)
        return true;
    win::SpoolHandle handle = 0;
    const std::string name(printer);
    if (!win::OpenPrinterA(name.c_str(), &handle, nullptr))
        return true;
    win::DWORD needed = 0;
    win::GetPrinterA(handle, 2, nullptr, 0, &needed);
    std::vector<std::uint64_t> block((needed + 7) / 8);
    std::string processor;
    if (win::GetPrinterA(handle, 2, reinterpret_cast<win::BYTE*>(block.data()), needed, &needed)) {
        const auto* info = reinterpret_cast<const win::PRINTER_INFO_2*>(block.data());
        processor = info->pPrintProcessor ? info->pPrintProcessor : "";
    }
    win::ClosePrinter(handle);
    if (processor.empty() || EqualNoCase(processor, kSystemPrintProcessor))
        return true;
    // Another printer on the same processor keeps it.
    for (const auto& other : *printers) {
        if (other.name == printer)
            continue;
        win::SpoolHandle otherHandle = 0;
        if (!win::OpenPrinterA(other.name.c_str(), &otherHandle, nullptr))
            continue;
        win::DWORD size = 0;
        win::GetPrinterA(otherHandle, 2, nullptr, 0, &size);
        std::vector<std::uint64_t> otherBlock((size + 7) / 8);
        bool shares = false;
        if (win::GetPrinterA(otherHandle, 2, reinterpret_cast<win::BYTE*>(otherBlock.data()), size, &size)) {
            const auto* info = reinterpret_cast<const win::PRINTER_INFO_2*>(otherBlock.data());
            shares = info->pPrintProcessor && processor == info->pPrintProcessor;
        }
        win::ClosePrinter(otherHandle);
        if (shares)
            return true;
    }
    const std::string environment = platform() == SpoolerPlatform::Windows95 ? "Windows 4.0" : "Windows NT x86";
    const auto driver = QueryRegistryString(win::HKEY_LOCAL_MACHINE,
                                            "System\\CurrentControlSet\\control\\Print\\Environments\\" + environment +
                                                "\\Print Processors\\" + processor,
                                            "Driver");
    name_ = processor;
    file_ = driver.value_or("");
    return true;
}

SetupResultId CPrintProcessorComponent::RemovePrintProcessor(std::vector<std::string>& removedFiles)
{
    if (name_.empty() || EqualNoCase(name_, kSystemPrintProcessor))
        return SetupResultId::RemovalComplete;
    CInstallLog log;
    if (!win::DeletePrintProcessorA(nullptr, nullptr, name_.c_str())) {
        log.LogNumber(LogText::RemovedPrintProcessor, win::GetLastError());
        return SetupResultId::RemovalComplete;
    }
    log.LogEntry(LogText::RemovedPrintProcessor, LogText::Success);
    if (!file_.empty()) {
        const std::string path = CombinePath(QueryPrintProcessorDirectory(), file_);
        if (FileExists(path) && DeleteFileForced(path))
            removedFiles.push_back(path);
    }
    return SetupResultId::RemovalComplete;
}

} // namespace setup
