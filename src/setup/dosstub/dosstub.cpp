#include "src/setup/dosstub/dosstub.h"

#include "platform/dos/pc.h"
#include "platform/lzexpand/szdd.h"
#include "src/setup/dosstub/console.h"
#include "src/setup/dosstub/install.h"
#include "src/setup/dosstub/screens.h"

#include <algorithm>
#include <cctype>

namespace dosstub {

namespace {

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr std::size_t maximumPath = 260;
// The name a file is expanded under in its destination directory before it takes its own.
constexpr std::string_view temporaryName = "NKSETUP$.$$$";

std::string upperCase(std::string text)
{
    std::ranges::transform(text, text.begin(),
                           [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    return text;
}

// How the installation ended: the message box that says so.
enum class Outcome { Complete, Cancelled, DirectoryNotCreated, FileNotCopied, DiskFull, SourceDamaged, Nothing };

Screen screenOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Complete:
        return Screen::Complete;
    case Outcome::Cancelled:
        return Screen::Cancelled;
    case Outcome::DirectoryNotCreated:
        return Screen::DirectoryNotCreated;
    case Outcome::FileNotCopied:
        return Screen::FileNotCopied;
    case Outcome::DiskFull:
        return Screen::DiskFull;
    case Outcome::SourceDamaged:
        return Screen::SourceDamaged;
    case Outcome::Nothing:
        return Screen::NothingToInstall;
    }
    return Screen::FileNotCopied;
}

// A source file read whole, and what it expands to.
struct Source {
    std::string path;
    dos::FileTime time;
    std::vector<std::uint8_t> expanded;
};

class Installer {
public:
    Installer(dos::Pc& pc, MachineType machine) : pc_(pc), console_(pc, machine), screen_(pc.vga()) {}

    // Every way out ends on a clear screen with the cursor back, as DOS had it.
    int run(std::span<const std::string> arguments)
    {
        const int code = runSteps(arguments);
        screen_.leave();
        return code;
    }

private:
    int runSteps(std::span<const std::string> arguments);
    int failWith(Screen message, std::span<const std::string> arguments = {})
    {
        ShowMessage(console_, screen_, message, arguments);
        return exitFailed;
    }
    int otherFamily();
    std::optional<std::string> chooseModel(const std::vector<std::string>& models);
    Outcome install(std::string_view model, std::string_view destination);
    Outcome copy(const FileRecord& record);
    std::optional<Source> openSource(const FileRecord& record, Outcome& failure);
    std::optional<Source> readSource(std::string_view directory, const FileRecord& record, Outcome& failure);
    bool seekDisk(const FileRecord& record, std::vector<std::string>& tried);
    bool askForDisk(const FileRecord& record);
    bool makeDirectories(std::string_view directory);
    Outcome writeBatchFiles(const std::vector<FileRecord>& records);
    void showProgress(std::size_t done, std::size_t count);

    dos::Pc& pc_;
    Console console_;
    TextScreen screen_;
    DosScript script_;
    Options options_;
    std::vector<std::string> sections_;
    std::string sourceDirectory_;
    std::string title_;
};

int Installer::otherFamily()
{
    const std::string pcAt = "PC-AT or compatible machine";
    const std::string pc98 = "NORIK PC Series/NEC PC98 Series";
    const std::string thisDisk = InCodePage("Esta é a disquete de instalação para ");
    const std::string insert = "Insira a disquete para ";
    if (console_.type() == MachineType::Pc98)
        return failWith(Screen::ThreeLines, std::vector<std::string>{thisDisk + pcAt + ".", insert, pc98 + "."});
    return failWith(Screen::ThreeLines, std::vector<std::string>{thisDisk, pc98 + ".", insert + pcAt + "."});
}

int Installer::runSteps(std::span<const std::string> arguments)
{
    sourceDirectory_ = SourceDirectoryOf(arguments.empty() ? std::string() : arguments[0]);
    screen_.clear();
    if (!DiskFitsMachine(pc_.disk(), sourceDirectory_, console_.type()))
        return otherFamily();

    options_ = ParseOptions(arguments);
    if (options_.usage) {
        pc_.writeOutput(UsageText());
        return exitDone;
    }

    switch (script_.load(pc_.disk(), sourceDirectory_)) {
    case DosScript::Load::Loaded:
        break;
    case DosScript::Load::NoMemory:
        return failWith(Screen::NoMemory);
    case DosScript::Load::Missing:
    case DosScript::Load::NoSetupSection:
        return failWith(Screen::ScriptMissing);
    }

    title_ = script_.setupField("doscaption", 2);
    if (title_.empty())
        title_ = InCodePage(DefaultTitle);
    std::string destination = DefaultDestination(script_, options_.mode, console_.bootDrive());
    std::string applications = options_.applications;
    if (applications.empty()) {
        if (!script_.hasSetupKey("dosapplication"))
            return failWith(Screen::NothingToInstall);
        // The value may list several names; the line is read from its first value on.
        for (int field = 1;; ++field) {
            const std::string name = script_.setupField("dosapplication", field);
            if (name.empty())
                break;
            setup::AppendListItem(applications, name);
        }
    }
    sections_ = ApplicationSections(applications, options_.mode);
    const auto models = ModelList(script_, sections_);
    if (models.empty())
        return failWith(Screen::NothingToInstall);

    const auto model = chooseModel(models);
    if (!model)
        return exitFailed;

    screen_.clear();
    const std::vector<std::string> texts{title_, console_.acceptKeyName(), console_.cancelKeyName()};
    const auto drawn = screen_.draw(Screen::Destination, texts);
    const auto typed = EditField(console_, screen_, *drawn.field, destination, maximumPath);
    if (!typed || typed->empty())
        return exitDone;
    const auto absolute = AbsoluteDestination(pc_.disk(), *typed);
    const Outcome outcome = absolute ? install(*model, *absolute) : Outcome::DirectoryNotCreated;
    ShowMessage(console_, screen_, screenOf(outcome));
    return outcome == Outcome::Complete ? exitDone : exitFailed;
}

std::optional<std::string> Installer::chooseModel(const std::vector<std::string>& models)
{
    const std::vector<std::string> texts{title_, console_.acceptKeyName(), console_.cancelKeyName()};
    const auto drawn = screen_.draw(Screen::Model, texts);
    if (models.size() > 1)
        screen_.put(5, 18, "\x19\x18" + InCodePage(" pode ser a selecção para o modelo de impressora."),
                    Attribute::Screen);
    const auto chosen = ChooseFromList(console_, screen_, drawn.list, models);
    if (!chosen)
        return std::nullopt;
    return models[*chosen];
}

void Installer::showProgress(std::size_t done, std::size_t count)
{
    screen_.draw(Screen::Copying, std::vector<std::string>{std::to_string(ProgressPercent(done, count))});
}

Outcome Installer::install(std::string_view model, std::string_view destination)
{
    const auto records = CollectFiles(script_, sections_, model, destination);
    if (records.empty())
        return Outcome::Nothing;
    for (std::size_t k = 0; k < records.size(); ++k) {
        showProgress(k, records.size());
        if (const auto outcome = copy(records[k]); outcome != Outcome::Complete)
            return outcome;
    }
    showProgress(records.size(), records.size());
    return writeBatchFiles(records);
}

std::optional<Source> Installer::readSource(std::string_view directory, const FileRecord& record, Outcome& failure)
{
    auto& disk = pc_.disk();
    std::string path = JoinPath(directory, record.name);
    auto file = disk.open(path, dos::OpenMode::Read, dos::Translation::Binary);
    if (!file) {
        path = JoinPath(directory, CompressedName(record.name));
        file = disk.open(path, dos::OpenMode::Read, dos::Translation::Binary);
    }
    if (!file)
        return std::nullopt;
    const auto size = file->size();
    const auto time = file->time();
    std::vector<std::uint8_t> bytes(size.value_or(0));
    if (!size || !time || file->read(bytes) != bytes.size()) {
        failure = Outcome::SourceDamaged;
        return std::nullopt;
    }
    Source source{path, *time, {}};
    if (win::szdd::readHeader(bytes)) {
        auto expanded = win::szdd::expand(bytes);
        if (expanded.error != win::szdd::ExpandError::None) {
            failure = Outcome::SourceDamaged;
            return std::nullopt;
        }
        source.expanded = std::move(expanded.bytes);
    } else {
        source.expanded = std::move(bytes);
    }
    return source;
}

std::optional<Source> Installer::openSource(const FileRecord& record, Outcome& failure)
{
    std::vector<std::string> tried{sourceDirectory_}; // directories looked in, so that the search never goes round
    for (;;) {
        failure = Outcome::Complete;
        const std::string withSubdirectory =
            record.subdirectory.empty() ? sourceDirectory_ : JoinPath(sourceDirectory_, record.subdirectory);
        auto source = readSource(withSubdirectory, record, failure);
        if (!source && failure == Outcome::Complete && !record.subdirectory.empty())
            source = readSource(record.subdirectory, record, failure);
        if (source || failure != Outcome::Complete)
            return source;
        if (!seekDisk(record, tried) && !askForDisk(record)) {
            failure = Outcome::Cancelled;
            return std::nullopt;
        }
    }
}

// Looks for the wanted disk beside the current one; true when the source directory moved to one not tried yet.
bool Installer::seekDisk(const FileRecord& record, std::vector<std::string>& tried)
{
    if (!record.disk)
        return false;
    const auto current = DiskNumberIn(pc_.disk(), sourceDirectory_);
    const int wanted = DiskNumberOf(record.disk);
    // The wanted disk is the current one and lacks the file: only the user can help.
    if (!current || *current == wanted)
        return false;
    const auto found = FindDiskDirectory(pc_.disk(), sourceDirectory_, *current, wanted);
    if (!found || std::ranges::find(tried, *found) != tried.end())
        return false;
    tried.push_back(*found);
    sourceDirectory_ = *found;
    return true;
}

// Asks for the disk in a box with the source directory to edit; false when the user cancels.
bool Installer::askForDisk(const FileRecord& record)
{
    const auto saved = screen_.save();
    const std::string name = record.disk ? script_.diskName(record.disk) : std::string();
    const auto drawn =
        name.empty() ? screen_.draw(Screen::InsertDiskByFile, std::vector<std::string>{record.name, "Esc"})
                     : screen_.draw(Screen::InsertDiskByName,
                                    std::vector<std::string>{upperCase(record.name), "'" + name + "'", "", "Esc"});
    console_.flushKeys();
    std::string directory = sourceDirectory_;
    for (;;) {
        const auto entered = EditField(console_, screen_, *drawn.field, directory, maximumPath);
        if (!entered) {
            screen_.restore(saved);
            return false;
        }
        directory = *entered;
        if (DiskFitsMachine(pc_.disk(), directory, console_.type()))
            break;
    }
    screen_.restore(saved);
    sourceDirectory_ = directory;
    return true;
}

bool Installer::makeDirectories(std::string_view directory)
{
    auto& disk = pc_.disk();
    if (disk.isDirectory(directory))
        return true;
    const std::string parent = SourceDirectoryOf(directory);
    if (!parent.empty() && parent != directory && !makeDirectories(parent))
        return false;
    return disk.makeDirectory(directory);
}

Outcome Installer::copy(const FileRecord& record)
{
    Outcome failure = Outcome::Complete;
    const auto source = openSource(record, failure);
    if (!source)
        return failure;
    if (!makeDirectories(record.destination))
        return Outcome::DirectoryNotCreated;

    auto& disk = pc_.disk();
    std::string name = record.name;
    if (record.unique) {
        const auto unique = UniqueName(disk, record.destination, record.name);
        if (!unique)
            return Outcome::FileNotCopied;
        name = *unique;
    }
    // Named in capitals, as DOS makes every name.
    const std::string target = JoinPath(record.destination, upperCase(name));
    if (auto existing = disk.open(target, dos::OpenMode::Read, dos::Translation::Binary)) {
        const auto time = existing->time();
        const auto size = existing->size();
        existing.reset();
        const bool older = time && *time < source->time;
        const bool sameTimeOtherSize = time && *time == source->time && size != source->expanded.size();
        if (!older && !sameTimeOtherSize)
            return Outcome::Complete;
    }

    // The file is written whole under a temporary name and takes its own name only then, so that an error never
    // leaves a truncated file that a later run would take for a newer one.
    const std::string temporary = JoinPath(record.destination, temporaryName);
    auto out = disk.open(temporary, dos::OpenMode::Write, dos::Translation::Binary);
    if (!out)
        return Outcome::FileNotCopied;
    const bool written =
        out->write(std::string_view(reinterpret_cast<const char*>(source->expanded.data()), source->expanded.size()));
    out.reset();
    if (!written) {
        disk.remove(temporary);
        return Outcome::DiskFull;
    }
    if (!disk.setTime(temporary, source->time) || (disk.exists(target) && !disk.remove(target)) ||
        !disk.rename(temporary, target)) {
        disk.remove(temporary);
        return Outcome::FileNotCopied;
    }
    return Outcome::Complete;
}

Outcome Installer::writeBatchFiles(const std::vector<FileRecord>& records)
{
    const std::string bootDrive = console_.bootDrive();
    std::string file, path, text;
    for (const auto& line : script_.linesWithDosVariant("bat")) {
        if (!setup::GetScriptFieldString(line, 0, file) || !setup::GetScriptFieldString(line, 1, path))
            continue;
        for (const auto& record : records) {
            if (upperCase(record.name) != upperCase(file))
                continue;
            std::string contents;
            for (int field = 2; setup::GetScriptFieldString(line, field, text); ++field)
                contents += FillBatchLine(text, record.destination, bootDrive) + "\r\n";
            const std::string batch = BatchFilePath(path, bootDrive);
            auto out = pc_.disk().open(batch, dos::OpenMode::Write, dos::Translation::Binary);
            if (!out)
                return Outcome::FileNotCopied;
            if (!out->write(contents))
                return Outcome::DiskFull;
        }
    }
    return Outcome::Complete;
}

} // namespace

int main(std::span<const std::string> arguments)
{
    auto& pc = dos::Pc::current();
    Installer installer(pc, DetectMachineType(pc));
    return installer.run(arguments);
}

} // namespace dosstub
