#include "src/setup/engine/script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace setup;

SectionList load(std::string_view file, bool strip = true)
{
    SectionList sections;
    const auto text = LoadScriptText(file, strip);
    if (text)
        LoadScriptSections(*text, sections);
    return sections;
}

std::string field(std::string_view line, int n)
{
    std::string out;
    GetScriptFieldString(line, n, out);
    return out;
}

TEST(SetupScript, NormalisesLinesCommentsAndBlanks)
{
    const auto text =
        LoadScriptText(std::string_view("; heading\r\n[setup]\r\nkey = a b , c ; note\r\n\r\n"
                                        "  ; a comment line\r\nother=\"x y\",z\r\n[empty]\r\n[last]\r\nend"),
                       true);
    ASSERT_TRUE(text);
    SectionList sections;
    LoadScriptSections(*text, sections);
    const auto* setupSection = FindLoadedSection("SETUP", sections);
    ASSERT_NE(setupSection, nullptr);
    EXPECT_EQ(setupSection->lines, (std::vector<std::string>{"key=ab,c", "other=\"x y\",z"}));
    EXPECT_EQ(field(setupSection->lines[0], 0), "key");
    EXPECT_EQ(field(setupSection->lines[0], 1), "ab");
    EXPECT_EQ(field(setupSection->lines[0], 2), "c");
    EXPECT_EQ(field(setupSection->lines[1], 1), "x y");
    EXPECT_EQ(FindLoadedSection("empty", sections), nullptr); // a header followed by a header has no lines
    ASSERT_NE(FindLoadedSection("last", sections), nullptr);
    EXPECT_EQ(FindLoadedSection("last", sections)->lines, std::vector<std::string>{"end"}); // no final line break
    EXPECT_FALSE(LoadScriptText({}, true));
}

TEST(SetupScript, SectionsOfOneNameGatherTheirLinesInFileOrder)
{
    const auto sections = load("[files]\na\n[other]\nx\n[files]\nb\n");
    EXPECT_EQ(FindLoadedSection("files", sections)->lines, (std::vector<std::string>{"a", "b"}));
}

TEST(SetupScript, FieldsAsBothReadersSeeThem)
{
    std::string out = "unchanged";
    EXPECT_EQ(GetScriptFieldString("abc", 0, out), 0);
    EXPECT_TRUE(GetScriptField("abc", 0, out));
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(GetScriptFieldString("a,b", 0, out), 0);
    out = "kept";
    EXPECT_FALSE(GetScriptField("a,b", 0, out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(field("a,b", 1), "a");
    EXPECT_EQ(field("a,b", 2), "b");
    EXPECT_EQ(GetScriptFieldString("a,b", 3, out), 0);
    // A quoted field keeps commas and equals signs and is marked; an unquoted one is not.
    EXPECT_EQ(GetScriptFieldString("k=\"Printer, 5290=x\",file.drv", 1, out), 1 | FieldQuoted);
    EXPECT_EQ(out, "Printer, 5290=x");
    EXPECT_EQ(GetScriptFieldString("k=\"Printer, 5290=x\",file.drv", 2, out), 1);
    EXPECT_EQ(out, "file.drv");
    // After the key, a further equals sign also separates.
    EXPECT_EQ(field("k=a=b", 2), "b");
}

TEST(SetupScript, NumbersWordsAndLists)
{
    EXPECT_EQ(ParseScriptNumber("0x1F"), 31);
    EXPECT_EQ(ParseScriptNumber("0X"), 0);
    EXPECT_EQ(ParseScriptNumber("-12"), -12);
    EXPECT_EQ(ParseScriptNumber("12abc"), 12);
    EXPECT_EQ(ParseScriptNumber("0x80000002"), std::int32_t(0x80000002u));
    EXPECT_EQ(GetYesNoField("k=YES", 1), 1);
    EXPECT_EQ(GetYesNoField("k=no", 1), 0);
    EXPECT_EQ(GetYesNoField("k=maybe", 1), -1);
    EXPECT_EQ(GetVisibilityField("k=\"Invisible,x\"", 1), 2);
    EXPECT_TRUE(ListContainsItem("k=a,LPT1:,b", "lpt1:"));
    EXPECT_FALSE(ListContainsItem("k=a,,LPT1:", "LPT1:")); // the search stops at the first empty field
    std::string list;
    AppendListItem(list, "a");
    AppendListItem(list, "b");
    EXPECT_EQ(list, "a,b");
}

TEST(SetupScript, OptionWordsTakeOnlyWhatIsQuoted)
{
    std::string value;
    const std::string_view line = "/F\"my script.inf\" /P";
    EXPECT_EQ(ReadOptionWord(line, 2, value), 17u);
    EXPECT_EQ(value, "my script.inf");
    ReadOptionWord("plain rest", 0, value);
    EXPECT_EQ(value, "");
    std::string quotes = "'a' \"it's\"";
    NormalizeQuotes(quotes);
    EXPECT_EQ(quotes, "\"a\" \"it's\"");
}

TEST(SetupScript, PathsAreCutAndJoinedAsTheInstallerExpects)
{
    const struct {
        std::string path;
        std::string fileName;
        std::string stripped;
        std::string lastComponent;
    } cases[] = {
        {"X:\\file", "file", "X:\\", "X:\\"}, {"X:file", "file", "X:", "X:"},
        {"\\file", "file", "\\", "\\"},       {"C:\\A\\B\\", "", "C:\\A", "C:\\A"},
        {"name", "name", "name", "name"},     {"\\\\server", "server", "\\\\server", "\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathFileName(c.path), c.fileName) << c.path;
        auto a = c.path;
        StripPathFileName(a);
        EXPECT_EQ(a, c.stripped) << c.path;
        auto b = c.path;
        StripLastPathComponent(b);
        EXPECT_EQ(b, c.lastComponent) << c.path;
    }
    EXPECT_EQ(CombinePath("C:\\SETUP", "D:..\\DRIVER\\inkdrv.drv"), "C:\\DRIVER\\inkdrv.drv");
    EXPECT_EQ(CombinePath("C:\\SETUP", ".\\.\\a"), "C:\\SETUP\\a");
    EXPECT_EQ(CombinePath("C:\\", "a"), "C:\\a");
    EXPECT_EQ(CombinePath("C:\\SETUP", "..x"), "C:\\SETUP\\..x");
    EXPECT_EQ(CombinePath("C:\\SETUP", "."), "C:\\SETUP");
    EXPECT_EQ(CombinePath("", "x"), "\\x");
    EXPECT_EQ(AppendPath("", "x"), "x");
}

TEST(SetupScript, VariantsFollowTheScriptVersionAndTheSystem)
{
    const SystemWords win98AtPc{false, 0x03};
    EXPECT_EQ(
        SectionVariantNames("fonts", 0x500, win98AtPc),
        (std::vector<std::string>{"fonts.win41.dosv", "fonts.win41", "fonts.win4x.dosv", "fonts.win4x", "fonts"}));
    const SystemWords win95Pc98{true, 0x01};
    EXPECT_EQ(SectionVariantNames("copyfiles", 0x300, win95Pc98), std::vector<std::string>{"copyfiles.win95"});
    EXPECT_EQ(SectionVariantNames("copyfiles", 0x300, SystemWords{false, 0x01}),
              std::vector<std::string>{"copyfiles.win95v"});
    const SystemWords nt4{false, 0x40};
    EXPECT_EQ(SectionVariantNames("s", 0x400, nt4),
              (std::vector<std::string>{"s.winnt40_strictly.dosv", "s.winnt40_strictly", "s.winnt40.dosv", "s.winnt40",
                                        "s.winnt.dosv", "s.winnt", "s"}));

    const auto old = load("[copyfiles.win95]\na\n[copyfiles]\nb\n");
    EXPECT_EQ(ScriptVersion(old), 0x300);
    const auto gathered = GatherScriptSections("copyfiles", ScriptVersion(old), win95Pc98, old);
    ASSERT_EQ(gathered.size(), 1u);
    EXPECT_EQ(gathered[0]->lines, std::vector<std::string>{"a"});
    EXPECT_EQ(ScriptVersion(load("[setup]\neifversion=5.1\n")), 0x501);
    EXPECT_EQ(ScriptVersion(load("[setup]\nx=1\n")), 0x400);
}

TEST(SetupScript, MessageLinesOverrideBuiltInTexts)
{
    const SystemWords win95{false, 0x01};
    const auto sections = load("[message.win40]\n501=early\n[message]\n501=first,second\\\\part\n502,unkeyed\n"
                               "custom=503,qualified\n503=later\n");
    EXPECT_EQ(FindMessageText(501, {}, 0x400, win95, sections), "first\nsecond,part");
    EXPECT_EQ(FindMessageText(502, {}, 0x400, win95, sections), "unkeyed");
    EXPECT_EQ(FindMessageText(503, "CUSTOM", 0x400, win95, sections), "qualified"); // the search ends there
    EXPECT_EQ(FindMessageText(503, {}, 0x400, win95, sections), "later");
    EXPECT_FALSE(FindMessageText(504, {}, 0x400, win95, sections));
}

} // namespace
