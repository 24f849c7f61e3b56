#include "src/setup/engine/uninstallrecords.h"

#include "platform/kernel/profiles.h"
#include "platform/kernel/registry.h"
#include "platform/machine/storage.h"
#include "src/setup/engine/registrykey.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace setup {

namespace {

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The text of a field, or of a sub-field of a quoted list; empty when absent.
std::string fieldOf(std::string_view text, int field)
{
    std::string out;
    GetScriptFieldString(text, field, out);
    return out;
}

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// "key=value" into its two parts; no key without an equals sign.
std::optional<std::pair<std::string, std::string>> entryOf(std::string_view entry)
{
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return std::nullopt;
    return std::pair{std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1))};
}

// The first of "0", "1", ... that names no value of the key yet.
std::string firstFreeRecordName(const Key& key)
{
    for (unsigned number = 0;; ++number)
        if (!readValue(key, std::to_string(number)))
            return std::to_string(number);
}

void replaySettingRecord(win::HKEY root, std::string_view record)
{
    const std::string keyPath = fieldOf(record, 1);
    const std::string removed = fieldOf(record, 2);
    const std::string restored = fieldOf(record, 3);
    if (keyPath.empty())
        return;
    if (removed.empty() && restored.empty()) {
        const bool recursive = ParseScriptNumber(fieldOf(record, 4)) == 0;
        if (recursive)
            deleteKeyTree(root, keyPath);
        else
            win::RegDeleteKey(root, keyPath.c_str());
        return;
    }
    if (const auto entry = entryOf(removed))
        if (const auto key = openKey(root, keyPath))
            win::RegDeleteValue(key->handle(), entry->first.c_str());
    if (const auto entry = entryOf(restored); entry && !entry->second.empty())
        if (const auto key = createKey(root, keyPath))
            writeText(*key, entry->first, entry->second);
}

} // namespace

bool CUninstallRecords::AddDriverRecord(std::string_view printer)
{
    return AddRecords(kPrinterDriverRecords, printer, printer);
}

bool CUninstallRecords::AddApplicationRecord(std::string_view application, std::string_view scriptKey)
{
    return AddRecords(kApplicationRecords, application, scriptKey);
}

bool CUninstallRecords::AddRecords(std::string_view kind, std::string_view name, std::string_view scriptName)
{
    if (name.empty() || context_.uninstallKeyPath.empty() || !context_.sections)
        return true;
    const std::string recordKey = context_.uninstallKeyPath + "\\" + std::string(kind) + "\\" + std::string(name);
    addFileRecords(recordKey, scriptName);
    addEntryRecords(recordKey, scriptName, true);
    addEntryRecords(recordKey, scriptName, false);
    return true;
}

void CUninstallRecords::addFileRecords(const std::string& recordKey, std::string_view scriptName)
{
    const auto sections =
        GatherScriptSections("uninstall.files", context_.scriptVersion, context_.system, *context_.sections);
    if (sections.empty())
        return;
    const auto files = createKey(win::HKEY_LOCAL_MACHINE, recordKey + "\\Files");
    if (!files)
        return;
    for (const auto* section : sections) {
        for (const auto& line : section->lines) {
            if (!equalNoCase(fieldOf(line, 0), scriptName))
                continue;
            const std::string spec = fieldOf(line, 1);
            const std::string folder = context_.expandPathSpec(spec.empty() ? "@11" : spec);
            auto names = [&] {
                const auto stored = readValue(*files, folder);
                return stored && stored->type == win::REG_MULTI_SZ ? namesOfList(stored->data)
                                                                   : std::vector<std::string>{};
            }();
            for (int field = 2;; ++field) {
                const std::string file = fieldOf(line, field);
                if (file.empty())
                    break;
                if (std::none_of(names.begin(), names.end(), [&](const auto& n) { return equalNoCase(n, file); }))
                    names.push_back(file);
            }
            writeList(*files, folder, names);
        }
    }
}

// Profiles and Settings share one layout: a subkey per target, its default value naming the target (a profile's
// path or a registry root's number), and numbered records.
void CUninstallRecords::addEntryRecords(const std::string& recordKey, std::string_view scriptName, bool profiles)
{
    const auto sections = GatherScriptSections(profiles ? "uninstall.profiles" : "uninstall.settings",
                                               context_.scriptVersion, context_.system, *context_.sections);
    if (sections.empty())
        return;
    const std::string targetsKey = recordKey + (profiles ? "\\Profiles" : "\\Settings");
    if (!createKey(win::HKEY_LOCAL_MACHINE, targetsKey))
        return;
    for (const auto* section : sections) {
        for (const auto& line : section->lines) {
            if (!equalNoCase(fieldOf(line, 0), scriptName))
                continue;
            // Field 1 is the target word, or a quoted pair of the word and a default value: for a profile a path
            // that replaces the expanded one, for a setting the root's number.
            const std::string target = fieldOf(line, 1);
            const std::string word = fieldOf(target, 1);
            const std::string given = fieldOf(target, 2);
            if (word.empty())
                continue;
            const auto subkey =
                createKey(win::HKEY_LOCAL_MACHINE, targetsKey + "\\" + std::string(GetPathFileName(word)));
            if (!subkey)
                continue;
            writeText(*subkey, "", given.empty() ? context_.expandPathSpec(word) : given);
            std::string record =
                inQuotes(fieldOf(line, 2)) + "," + inQuotes(fieldOf(line, 3)) + "," + inQuotes(fieldOf(line, 4));
            if (ParseScriptNumber(fieldOf(line, 5)) != 0)
                record += "," + inQuotes("1");
            writeText(*subkey, firstFreeRecordName(*subkey), record);
        }
    }
}

bool CUninstallRecords::RemoveDriverRecord(std::string_view printer, std::vector<std::string>& deletedFiles)
{
    return RemoveRecords(kPrinterDriverRecords, printer, deletedFiles);
}

bool CUninstallRecords::RemoveApplicationRecord(std::string_view application, std::vector<std::string>& deletedFiles)
{
    return RemoveRecords(kApplicationRecords, application, deletedFiles);
}

bool CUninstallRecords::RemoveRecords(std::string_view kind, std::string_view name,
                                      std::vector<std::string>& deletedFiles)
{
    if (name.empty() || context_.uninstallKeyPath.empty())
        return true;
    const std::string kindKey = context_.uninstallKeyPath + "\\" + std::string(kind);
    const std::string recordKey = kindKey + "\\" + std::string(name);
    removeFiles(recordKey, deletedFiles);
    replayEntries(recordKey, true);
    replayEntries(recordKey, false);
    if (deleteKeyTree(win::HKEY_LOCAL_MACHINE, recordKey))
        win::RegDeleteKey(win::HKEY_LOCAL_MACHINE, kindKey.c_str()); // only when no other record is left
    return true;
}

void CUninstallRecords::removeFiles(const std::string& recordKey, std::vector<std::string>& deletedFiles)
{
    const std::string filesKey = recordKey + "\\Files";
    const auto files = openKey(win::HKEY_LOCAL_MACHINE, filesKey);
    if (!files)
        return;
    auto* pc = win::machine::runningMachine();
    for (const auto& folder : valuesOf(*files)) {
        if (folder.type != win::REG_MULTI_SZ || !pc)
            continue;
        for (const auto& pattern : namesOfList(folder.data)) {
            auto& storage = pc->storage();
            auto search = storage.search(pc->resolve(folder.name), pattern,
                                         win::machine::AttributeReadOnly | win::machine::AttributeHidden |
                                             win::machine::AttributeSystem);
            if (!search.ok())
                continue;
            while (const auto found = search.value->next()) {
                const std::string path = CombinePath(folder.name, found->name);
                const auto where = pc->resolve(path);
                // Read-only and hidden files go too: the installation put them there.
                storage.setAttributes(where, 0);
                if (storage.remove(pc->resolve(path)) == win::machine::DosError::None)
                    deletedFiles.push_back(path);
            }
        }
    }
    deleteKeyTree(win::HKEY_LOCAL_MACHINE, filesKey);
}

void CUninstallRecords::replayEntries(const std::string& recordKey, bool profiles)
{
    const std::string targetsKey = recordKey + (profiles ? "\\Profiles" : "\\Settings");
    const auto targets = openKey(win::HKEY_LOCAL_MACHINE, targetsKey);
    if (!targets)
        return;
    for (const auto& target : subkeysOf(*targets)) {
        const std::string targetKey = targetsKey + "\\" + target;
        if (const auto records = openKey(win::HKEY_LOCAL_MACHINE, targetKey)) {
            // A number with the top bit set is a registry root; anything else is a profile's path.
            const auto named = readValue(*records, "");
            const std::string name = named ? textOf(named->data) : std::string();
            const auto rootNumber = std::uint32_t(ParseScriptNumber(name));
            for (const auto& record : valuesOf(*records)) {
                if (record.name.empty() || record.type != win::REG_SZ)
                    continue;
                if (rootNumber & 0x80000000u)
                    replaySettingRecord(win::HKEY(rootNumber), textOf(record.data));
                else if (!name.empty())
                    replayProfileRecord(name, textOf(record.data));
            }
        }
        deleteKeyTree(win::HKEY_LOCAL_MACHINE, targetKey);
    }
    deleteKeyTree(win::HKEY_LOCAL_MACHINE, targetsKey);
}

void CUninstallRecords::replayProfileRecord(const std::string& file, std::string_view record)
{
    const std::string section = fieldOf(record, 1);
    const std::string removed = fieldOf(record, 2);
    const std::string restored = fieldOf(record, 3);
    if (section.empty())
        return;
    if (removed.empty() && restored.empty()) {
        win::WritePrivateProfileString(section.c_str(), nullptr, nullptr, file.c_str());
        return;
    }
    // A key with a value names one line, which may stand beside other lines of the same key; a bare key goes whole.
    if (const auto entry = entryOf(removed)) {
        if (!entry->second.empty() && context_.editProfileLine)
            context_.editProfileLine(file, section, entry->first, entry->second, false);
        else if (entry->second.empty())
            win::WritePrivateProfileString(section.c_str(), entry->first.c_str(), nullptr, file.c_str());
    }
    if (const auto entry = entryOf(restored); entry && !entry->second.empty() && context_.editProfileLine)
        context_.editProfileLine(file, section, entry->first, entry->second, true);
}

} // namespace setup
