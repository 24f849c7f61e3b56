// A print job given by the person at the PC, as `corvex print` takes it, and its run: the documents are checked
// first, the PC gets the package, and a small application on the PC prints them through GDI.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace launcher {

struct PrintRequest {
    std::vector<std::string> files; // none: the test page
    std::filesystem::path folder = "out";
    std::optional<std::string> paper; // by name; none: as the printer's settings have it
    std::optional<int> mode; // a row of the print-mode tables, as `corvex modes` numbers them; none: the driver's
    std::string halftone;    // empty: the print mode's own
    // Ink, orientation, copies and collating as asked; none: as the printer's settings have them.
    std::optional<bool> black;
    bool photo = false; // the driver's photo enhancement
    bool mirror = false;
    bool reverse = false; // the last page first
    std::optional<bool> landscape;
    std::optional<int> copies;
    std::optional<bool> collate;
    int imageDpi = 0; // 0: fit and centre
    int pageDpi = 180;
    bool noPages = false;
};

// Runs the job; names each page picture on `out`. The exit code: 0 when every page came out, else 1 with one line
// on standard error.
int printDocuments(const PrintRequest& request, std::ostream& out);

} // namespace launcher
