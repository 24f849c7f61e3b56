/*
 * Captures the print mode listing as text, splits it into lines and compares chosen rows exactly,
 * column spacing included.
 */
#include "launcher/modes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ModesCommand, ALineForEachPrintModeWithItsResolutionPrintedDotsAndMedium)
{
    std::ostringstream out;
    launcher::listPrintModes(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Asserted first because the checks below index up to lines[53]. Rows 1, 5 and 9 begin with
    // their own index, so an added heading would shift them.
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[1], " 1     -4  360x360    Plain paper");
    EXPECT_EQ(lines[5], " 5    530  360x720    Plain paper") << "530 prints every other column of 720";
    EXPECT_EQ(lines[9], " 9    720  720x720    Plain paper");
    EXPECT_NE(lines[53].find("1440x720"), std::string::npos) << lines[53];
}

} // namespace
