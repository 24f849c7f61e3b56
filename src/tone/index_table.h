// The index table: a text resource that names, for each combination of printing conditions, the LUT to use and the
// first halftone resource of the halftoner.
//
//     //300 any title                     a version after "//" when it begins with 3, else 200
//     (a line that is ignored)
//     5001 5010 Diffusion Plain 360 360 Neutral 0 1      rows: LUT id, first halftone id, method, medium, x and
//     ...                                                y resolution, black mode, table key, output bits
//     /                                                  a line whose first field starts with '/' ends the rows
//     None Dither Diffusion Screen                        method names in code order
//     0 Plain Coated ...                                  medium names; a leading number is the first code
//     Neutral ...                                         black-mode names in code order
//
// Fields are separated by tabs or spaces; a line ends at CR, LF or CR LF; the text ends at NUL or 0x1A.
#pragma once

#include "src/tone/tone.h"

#include <optional>

namespace tone {

struct IndexRow {
    SHORT lutId = 0;
    SHORT firstHalftoneId = 0; // -1 for none
};

// The conditions a row must meet; bits are compared only from table version 300 on.
struct IndexQuery {
    INT method = 0;
    INT blackMode = 0;
    INT mediaCode = 0;
    INT tableKey = 0;
    INT xResolution = 0;
    INT yResolution = 0;
    INT outputBits = 0;
};

enum class IndexResult { Found, NoRow, NoMemory };

struct IndexSelection {
    IndexResult result = IndexResult::NoRow;
    WORD version = 200;
    IndexRow row;
};

// The last row that meets every condition.
IndexSelection selectIndexRow(const BYTE* text, const IndexQuery& query);

} // namespace tone
