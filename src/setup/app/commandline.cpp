// The installer's command line: switch words set option bits, and /A, /F, /K and /P carry values. The script's
// [setup] options line is read the same way.
#include "src/setup/app/setupapp.h"
#include "src/setup/engine/script.h"

#include <cctype>

namespace setupapp {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The option words and their bits.
struct OptionWord {
    // Spelled without the leading switch character, which ParseOptions has already stepped over.
    std::string_view word;
    std::uint32_t bit;
};
// Searched from the top, and the first match wins.
constexpr OptionWord kOptionWords[] = {
    {"nodisp", setup::OptionNoDisplay},
    {"cdr", setup::OptionCalledByInstaller},
    {"log", setup::OptionLog},
    {"remote", setup::OptionApplicationsOnly},
    {"nocopygauge", setup::OptionNoCopyGauge},
    {"nopopup", setup::OptionNoPopup},
    {"noduplicate", setup::OptionNoDuplicate},
    {"duplicate", setup::OptionDuplicate},
    {"skipm", setup::OptionSkipUninstallBatch},
};

} // namespace

// Returns the option bits, while names, paths and the key go into members. Lists grow across
// calls, so text read later adds to what is already there.
std::uint32_t CSetupApp::ParseOptions(std::string_view text)
{
    std::uint32_t bits = 0;
    std::size_t at = 0;
    // A one-letter switch counts only when a blank or the end of the text follows it.
    const auto standsAlone = [&](std::size_t after) { return after >= text.size() || isBlank(text[after]); };
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        // Text that does not begin with a switch character is skipped up to the next blank.
        if (text[at] != '/' && text[at] != '-') {
            while (at < text.size() && !isBlank(text[at]))
                ++at;
            continue;
        }
        ++at;
        const std::string_view rest = text.substr(at);
        bool matched = false;
        // Whole words are tried before single letters; otherwise "/remote" would reach the case
        // for R and "/skipm" the one for S.
        for (const auto& [word, bit] : kOptionWords) {
            if (setup::MatchOptionWord(word, rest)) {
                bits |= bit;
                // This word also puts itself on the application list, beside the names that /A
                // adds.
                if (word == "remote")
                    setup::AppendListItem(applicationList, "remote");
                at += word.size();
                matched = true;
                break;
            }
        }
        // An empty rest is a switch character at the very end of the text; rest[0] below would
        // then be out of range.
        if (matched || rest.empty())
            continue;
        // The cast matters because toupper is undefined for negative values, which a char above
        // 127 can have.
        const char letter = char(std::toupper(static_cast<unsigned char>(rest[0])));
        std::string value;
        switch (letter) {
        case '?':
        case 'H':
            if (standsAlone(at + 1))
                bits |= setup::OptionHelp;
            break;
        case 'A':
            // The switches with a value use continue, because ReadOptionWord has already moved the
            // position past the value; the skip at the bottom would swallow whatever follows
            // directly.
            at = setup::ReadOptionWord(text, at + 1, value);
            if (!value.empty()) {
                setup::AppendListItem(applicationList, value);
                bits |= setup::OptionApplicationsOnly;
            }
            continue;
        case 'F':
            at = setup::ReadOptionWord(text, at + 1, value);
            // The last /F wins. An empty value clears the name and sets no bit.
            scriptFileName = value;
            if (!value.empty())
                bits |= setup::OptionScriptFile;
            continue;
        case 'K':
            at = setup::ReadOptionWord(text, at + 1, productKey);
            continue;
        case 'P':
            at = setup::ReadOptionWord(text, at + 1, value);
            // Each /P adds one item in double quotes, so a comma inside a path does not split it.
            if (!value.empty())
                setup::AppendListItem(printerPaths, "\"" + value + "\"");
            continue;
        case 'I':
        case 'R':
        case 'S':
        case 'V':
            if (standsAlone(at + 1))
                bits |= letter == 'I'   ? setup::OptionUnattended
                        : letter == 'R' ? setup::OptionUninstall
                        : letter == 'S' ? setup::OptionFromInstalledDriver
                                        : setup::OptionForcePcAt;
            break;
        default:
            break;
        }
        // Skips the rest of the switch. An unknown letter, or a known one with text attached such
        // as "/Ix", therefore has no effect.
        while (at < text.size() && !isBlank(text[at]))
            ++at;
    }
    return bits;
}

} // namespace setupapp
