// The least driver that feeds a weave context, and two judges of what it sends.
//
// The driver stores a page's lines, sends the passes as the pool needs room and at the page end, and writes each pass
// as printer commands (the shipped command switches: 32-bit feeds and positions in dots, the colour raster header,
// a CR after each plane). A slow model of the head lays each nozzle's dots on a paper of its own as it goes: N
// nozzles P lines apart, each row's dots `maskVariants` columns apart from the pass's start. Then the simulated
// printer decodes the whole stream onto its sheets.
//
// Both answer the one question that matters: did every dot given to the weave land on the paper exactly once, at its
// place, with the paper never moving back?
#pragma once

#include "src/weave/weave.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace weave_test {

struct Job {
    weave::InkSet inkSet = weave::InkSet::Black;
    weave::WORD xResolution = 360;
    weave::WORD yResolution = 360;
    weave::WORD modeCode = 5;
    bool woven = true;
    bool twoBitDots = false;
    weave::LONG xOffset = 0;    // dots from the printable area's left edge
    weave::LONG lineBytes = 16; // bytes of one plane of a line as handed over
    weave::LONG printableLength = 200;
    std::optional<weave::LONG> pageLength; // a longer page, through the page limit

    int planes() const;
};

// A page: for each plane, printableLength lines of lineBytes bytes.
struct Page {
    std::vector<std::vector<std::vector<weave::BYTE>>> planes;
    std::vector<bool> blank;   // lines handed over as blank (no ink)
    weave::LONG lastLine = -1; // the last line handed over; -1: all of them
};

enum class Fill { Noise, Solid, Sparse };
Page makePage(const Job& job, Fill fill, unsigned seed);

struct Printout {
    bool set = false;      // MWINIT2 succeeded
    bool finished = false; // the page ended with status 9
    weave::WeaveStatus status = weave::WeaveStatus::None;
    std::vector<std::string> faults; // dots lost, doubled, misplaced, rows out of step
    int backwardFeeds = 0;
    int passesSent = 0;
    std::vector<weave::LONG> sentBaseLines; // of the passes that were written out
    struct Pass {
        weave::LONG baseLine;
        weave::WORD maskCode;
        std::vector<int> printing; // nozzles that print in the pass
    };
    std::vector<Pass> sent;
    bool spillFileDuringPage = false;
    std::string spillPath;
    std::size_t spillFileBytes = 0;        // where the file ends, found by reading it
    std::vector<weave::BYTE> pageCommands; // what the printer got after the job's set-up
};

// Prints one page (or `pages` pages through one re-armed context) and compares the paper with the page. The weave
// tables come from `tableModule`; `afterSetUp` runs as soon as the context is made.
Printout printPage(const Job& job, const Page& page, int pages = 1, weave::HMODULE tableModule = 7,
                   const std::function<void()>& afterSetUp = {});

} // namespace weave_test
