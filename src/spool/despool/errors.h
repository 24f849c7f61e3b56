// The despooler's result codes. Every operation that reads the journal or drives the printer returns one of these;
// anything but None ends the job, and the error box shows the failed step followed by the code's text.
#pragma once

namespace drainer {

enum class Error : int {
    None = 0,
    CannotOpen = 1,     // the journal file cannot be opened
    CannotClose = 2,    // closing the journal file failed
    ReadFailed = 3,     // reading the journal failed
    SeekFailed = 4,     // seeking in the journal failed
    BadRecord = 5,      // a record that is damaged, unknown, or not allowed where it stands
    JournalEnded = 6,   // the journal ended early
    NoDriverImage = 33, // the driver has no entry for its pictures
    DeviceRefused = 34, // the driver's ENABLE refused the device
    EscapeFailed = 35,  // SETCOPYCOUNT or PASSTHROUGH returned 0; 35 - rc for an escape's negative status rc
    DrawingFailed = 41, // a drawing entry or EXTDEVICEMODE failed
    ResetRefused = 42,  // RESETDEVICE refused new settings inside the job
    EndOfBand = 70,     // the current band or page is done; a signal, never reported
    OutOfMemory = 71,
    NotDefined = 72, // something named does not exist: a job, a page start, a font, glyph set or colour table
};

[[nodiscard]] constexpr bool failed(Error error)
{
    return error != Error::None;
}

} // namespace drainer
