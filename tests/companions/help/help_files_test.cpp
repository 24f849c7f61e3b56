// The help files as the programs open them: each program's help file, named in its own string table, has a topic for
// every context that the program asks for.
#include "platform/kernel/moduleblock.h"
#include "platform/user/user.h"
#include "platform/user/winhelp.h"
#include "tests/support/pcfixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path modules = CORVEX_MODULE_DIR;

// A string of a module file's string table, read from its data block as the loader would: sixteen strings a
// resource, each a length byte and its text.
std::optional<std::string> moduleString(const std::string& file, unsigned id)
{
    const auto read = win::block::readFileBlock((modules / file).string());
    if (!read.block)
        return std::nullopt;
    const auto* strings = read.block->find(win::RT_STRING, win::WORD((id >> 4) + 1));
    if (!strings)
        return std::nullopt;
    std::size_t at = 0;
    for (unsigned skip = id & 15; skip > 0 && at < strings->data.size(); --skip)
        at += 1 + strings->data[at];
    if (at >= strings->data.size() || at + 1 + strings->data[at] > strings->data.size())
        return std::nullopt;
    return std::string(strings->data.begin() + std::ptrdiff_t(at + 1),
                       strings->data.begin() + std::ptrdiff_t(at + 1 + strings->data[at]));
}

struct ProgramHelp {
    const char* program;
    const char* namedBy; // the module whose string table names the help file
    unsigned nameString; // and the string's id
    std::vector<unsigned> contexts;
};

// The spool manager names its help file itself and asks for the main window's, the queue setup's and the timer
// dialog's topics (the last also for the default directory and the list font). The print monitor opens the help
// file that the printer driver hands it, at one topic for its whole window.
const ProgramHelp programs[] = {
    {"jobdesk.exe", "jobdesk.exe", 1009, {30, 32, 35}},
    {"drainer.exe", "inkdrv.drv", 20000, {40}},
};

class HelpFiles : public corvex::test::PcTest {};

TEST_F(HelpFiles, EveryContextThatAProgramAsksForHasATopicInTheFileItOpens)
{
    for (const auto& program : programs) {
        SCOPED_TRACE(program.program);
        const auto name = moduleString(program.namedBy, program.nameString);
        ASSERT_TRUE(name) << "string " << program.nameString << " of " << program.namedBy;
        ASSERT_TRUE(std::filesystem::exists(modules / *name)) << *name;
        std::filesystem::copy_file(modules / *name, hostPathOf(pc().systemDirectory()) / *name,
                                   std::filesystem::copy_options::overwrite_existing);
        for (const unsigned context : program.contexts) {
            SCOPED_TRACE(context);
            ASSERT_TRUE(win::WinHelp(0, name->c_str(), win::HELP_CONTEXT, win::LPARAM(context)));
            const auto shown = win::user::shownHelp();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->context, context);
            EXPECT_FALSE(shown->title.empty());
            EXPECT_GT(shown->text.size(), 100u) << "a topic says what its window does";
        }
        win::WinHelp(0, name->c_str(), win::HELP_QUIT, 0);
    }
}

// A context written twice would hide one of its topics: help shows only one of them.
TEST_F(HelpFiles, NoContextHasTwoTopics)
{
    for (const char* file : {"jobhelp.hlp", "inkdrv.hlp"}) {
        SCOPED_TRACE(file);
        const auto text = [&] {
            std::ifstream in(modules / file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        std::set<unsigned long> seen;
        for (std::size_t at = 0; at < text.size();) {
            if (text[at] == '#' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
                EXPECT_TRUE(seen.insert(std::stoul(text.substr(at + 1))).second) << text.substr(at, 30);
            }
            at = text.find('\n', at);
            at = at == std::string::npos ? at : at + 1;
        }
        EXPECT_FALSE(seen.empty());
    }
}

} // namespace
