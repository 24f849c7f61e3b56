// The setup script: read as the Windows installer reads it (normalised text, sections, the variants of a section for
// each system, message overrides, the fields of every line) and as the DOS installer reads it from its disk (the
// [setup] keys, the model list, the destination, the files of each model and the batch files).
#include "fuzz/support/fuzz_pc.h"
#include "platform/dos/pc.h"
#include "src/setup/dosstub/install.h"
#include "src/setup/engine/script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The argument is unsigned because a signed char would hold 0x81 as a negative number and fail
// both ranges. Bytes 0xA0 to 0xDF fall between the ranges, so 0xB1 counts as a character of its
// own while 0x83 takes the next byte with it.
bool shiftJisLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

void readAsWindowsInstaller(std::span<const char> file, bool doubleByte)
{
    // The same test goes to the loader and to the field reader below, so both agree on where a
    // character starts; null means that no byte is tested as a lead byte.
    const auto isLead = doubleByte ? &shiftJisLead : nullptr;
    const auto text = setup::LoadScriptText(file, true, isLead);
    if (!text)
        return;
    setup::SectionList sections;
    setup::LoadScriptSections(*text, sections);
    const std::uint16_t version = setup::ScriptVersion(sections);
    std::string value, line;
    // The version stays the same while the system changes, so one input has its sections gathered
    // under three different selections.
    for (const setup::SystemWords system :
         {setup::SystemWords{false, 0x01}, setup::SystemWords{true, 0x03}, setup::SystemWords{false, 0xC0}}) {
        for (const char* name : {"setup", "disks", "files", "message", "printer", "ini"})
            for (const auto* section : setup::GatherScriptSections(name, version, system, sections))
                for (const auto& each : section->lines)
                    for (int field = 0; field < 6; ++field) {
                        // These steps share one string, so their order matters: the number is
                        // parsed from what the escape and quote steps leave in value.
                        setup::GetScriptFieldString(each, field, value, isLead);
                        setup::ExpandEscapes(value);
                        setup::NormalizeQuotes(value);
                        setup::ParseScriptNumber(value);
                        setup::GetYesNoField(each, field);
                        setup::GetVisibilityField(each, field);
                    }
        // Six lookups for each system: 0, 7, 14, 21, 28 and 35.
        for (int id = 0; id < 40; id += 7)
            setup::FindMessageText(id, "dos", version, system, sections);
    }
    if (const auto* section = setup::FindLoadedSection("setup", sections)) {
        setup::FindScriptLine(line, "eifversion", true, *section);
        char buffer[16];
        setup::CopyScriptField(line, 1, buffer);
        setup::CombinePath(setup::GetPathFileName(line), line);
    }
    // The section readers that work on the text itself.
    std::vector<std::string> lines;
    setup::ReadSectionLines(lines, *text, "setup");
    std::string name;
    // The offset must grow on every pass. A result equal to at would read the same name again, so
    // it ends the loop, as does a missing name or the 64th pass.
    for (std::size_t at = 0, count = 0; count < 64; ++count) {
        const auto next = setup::ReadNextSectionName(*text, at, name);
        if (!next || *next <= at)
            break;
        setup::FindSectionInText(*text, name);
        at = *next;
    }
}

void readAsDosInstaller(std::span<const std::uint8_t> file)
{
    // The machine and the Pc are built on the first call and kept for later inputs; only the
    // script on the disk is replaced, which has to happen before load reads it.
    static auto& machine = corvex::fuzz::pc();
    static dos::Pc pc({&machine, 1, false});
    corvex::fuzz::putFile("C:\\SRC\\NKSETUP.INF", file);
    dosstub::DosScript script;
    if (script.load(pc.disk(), "C:\\SRC") != dosstub::DosScript::Load::Loaded)
        return;
    script.setupField("doscaption", 2);
    std::string applications;
    // The first empty field ends the list: with fields 1 and 2 filled and 3 empty, two names are
    // kept and field 4 is never asked for.
    for (int field = 1; field < 8; ++field) {
        const std::string name = script.setupField("dosapplication", field);
        if (name.empty())
            break;
        setup::AppendListItem(applications, name);
    }
    // Destination and sections both depend on the mode, and the models on those sections, so all
    // are worked out afresh for each mode.
    for (const auto mode :
         {dosstub::InstallMode::Normal, dosstub::InstallMode::NetworkUser, dosstub::InstallMode::NetworkSupervisor}) {
        const std::string destination = dosstub::DefaultDestination(script, mode, "C:");
        const auto sections = dosstub::ApplicationSections(applications, mode);
        for (const auto& model : dosstub::ModelList(script, sections))
            for (const auto& record : dosstub::CollectFiles(script, sections, model, destination)) {
                script.diskName(record.disk);
                dosstub::CompressedName(record.name);
            }
    }
    std::string name, path, text;
    for (const auto& line : script.linesWithDosVariant("bat"))
        if (setup::GetScriptFieldString(line, 0, name) && setup::GetScriptFieldString(line, 1, path)) {
            dosstub::BatchFilePath(path, "C:");
            // Fields 0 and 1 are the name and path, so batch text starts at field 2; at most six
            // are filled, fewer when a field cannot be read.
            for (int field = 2; field < 8 && setup::GetScriptFieldString(line, field, text); ++field)
                dosstub::FillBatchLine(text, "C:\\NKREMOTE", "C:");
        }
}

} // namespace

// An early return in one reader leaves the others to run, so text that the first pass rejects
// still reaches the DOS reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span file(reinterpret_cast<const char*>(data), size);
    readAsWindowsInstaller(file, false);
    readAsWindowsInstaller(file, true);
    readAsDosInstaller(std::span(data, size));
    return 0;
}
