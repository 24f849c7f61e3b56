/*
 * Splits the despooler's command line in one pass from left to right: a Scanner keeps the
 * position, and each take moves it on towards the next field, so the parser's calls must follow
 * the order of the line. A [devices] value goes through the same scanner with a comma as the stop.
 * No error is reported; a field that is absent comes back empty.
 */
#include "src/spool/despool/command_line.h"

namespace drainer {

namespace {

// Walks a line character by character. The PC's code page has single-byte characters only.
class Scanner {
public:
    explicit Scanner(std::string_view line) : line_(line) {}

    bool atEnd() const { return at_ >= line_.size(); }
    char peek() const { return atEnd() ? '\0' : line_[at_]; }
    void step() { at_ += characterLength(); }
    void skipBlanks()
    {
        while (!atEnd() && peek() == ' ')
            step();
    }
    // The text up to the next `stop`, cut to `most` bytes.
    std::string takeWord(std::size_t most, char stop = ' ')
    {
        std::string word;
        while (!atEnd() && peek() != stop) {
            const auto length = characterLength();
            // Characters over the limit are dropped but still stepped over, so the tail of an
            // overlong driver name is not taken for the port.
            if (word.size() + length <= most)
                word.append(line_.substr(at_, length));
            at_ += length;
        }
        return word;
    }
    std::string takeRest(std::size_t most)
    {
        std::string rest;
        while (!atEnd()) {
            const auto length = characterLength();
            if (rest.size() + length > most)
                break;
            rest.append(line_.substr(at_, length));
            at_ += length;
        }
        return rest;
    }

private:
    std::size_t characterLength() const { return 1; }

    std::string_view line_;
    std::size_t at_ = 0;
};

} // namespace

DespoolCommandLine parseDespoolCommandLine(std::string_view line)
{
    DespoolCommandLine result;
    Scanner scan(line);
    scan.skipBlanks();
    while (scan.peek() == '/') {
        scan.step();
        if (scan.peek() != 'D' && scan.peek() != 'd')
            break; // not a switch: the port starts at this character
        scan.step();
        // A later switch replaces an earlier one; "/D" followed by a blank gives an empty name,
        // which means win.ini.
        result.driver = scan.takeWord(kDriverNameLength);
        scan.skipBlanks();
    }
    result.port = scan.takeWord(kPortLength);
    scan.skipBlanks();
    result.device = scan.takeRest(kDeviceLength);
    return result;
}

std::string driverOfDevicesEntry(std::string_view value)
{
    Scanner scan(value);
    return scan.takeWord(value.size(), ',');
}

} // namespace drainer
