// Program groups and shortcuts: after a complete copy, the items that the script's progman and startup sections ask
// for become shell links in folders of the Start menu, each pointing at a file that was just copied; after a removal,
// the links to deleted files go again, with the program folders they leave empty.
//
// Shell links need the shell of Windows 95 or NT 4 and later. On Windows 3.1 and NT 3.5x the items go to Program
// Manager's groups instead, over a DDE conversation.
#pragma once

#include "src/setup/engine/copyengine.h"
#include "src/setup/engine/progmanclient.h"
#include "src/setup/engine/setupcontext.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

class CShellLinkBuilder {
public:
    explicit CShellLinkBuilder(const SetupContext& context) : context_(context) {}

    // The progman items of the model's files; 511 whatever could be made.
    SetupResultId CreateProgramGroups(std::string_view model, std::string_view printer, const CopyList& list);
    // The startup items of an owner's files (empty: the printer's); true when a line was worked on.
    bool CreateStartupItems(std::string_view owner, const CopyList& list);
    // Removes the links whose targets are among the removed files; 536.
    SetupResultId RemoveShellLinks(const std::vector<std::string>& removedFiles);

    // The names of the progman sections in the order they are read.
    std::vector<std::string> GetProgramGroupSections(std::string_view name) const;

private:
    enum class Road { None, ShellLinks, ProgramManager };
    // The road of one call, chosen at its first item: shell links where the shell is, else Program Manager.
    bool chooseRoad();
    void endRoad();
    bool showFolder(const std::string& folder) const;
    int createShellItem(std::string_view line, std::string_view driverDirectory, const CopyList& list);
    int removeShortcuts(const std::string& folder, const std::vector<std::string>& removedFiles);
    bool isSpecialShellFolder(std::string_view path) const;

    const SetupContext& context_;
    Road road_ = Road::None;
    std::unique_ptr<CProgmanClient> progman_;
};

// Saves a link to the target text in the folder, named by the title. A switch in the target ("-x" or "/x" after a
// blank, behind the directory part) starts the link's arguments.
bool WriteShellLinkFile(std::string_view target, std::string_view folder, std::string_view title,
                        std::string_view description, std::string_view iconFile, int iconNumber, int showCommand);

} // namespace setup
