// The despooler's status window: a picture of the printer with a status overlay, the document and output names, the
// page and copy counters, a band progress bar, the elapsed printing time and a status line, with buttons to cancel,
// pause, open the job options, show the About box and get help.
//
// It is a dialog of the resource library, and also the despooler's address for the spool manager: the spool messages
// it receives go to the job controller. Its painting, its state and its input are separate functions below.
#pragma once

#include "src/spool/despool/control_library.h"
#include "src/spool/despool/driver_link.h"
#include "src/spool/despool/job_controller.h"
#include "src/spool/protocol.h"

#include <cstdint>
#include <string>

namespace drainer {

struct StatusWindowSetup {
    win::HINSTANCE program = 0;
    win::HINSTANCE resources = 0;
    spool::DespoolerUiInfo* ui = nullptr;
    DriverModule* driver = nullptr;
    std::string device;
    std::string port;
    win::HGLOBAL picture = 0; // the driver's printer picture, a packed DIB; 0: the resource library's
    win::HICON icon = 0;      // the driver's icon for the program; 0: the program's own
    int showCommand = 0;
};

class StatusWindow final : public StatusView {
public:
    StatusWindow() = default;
    ~StatusWindow() override;
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;

    // Makes the window and registers it for its device and port; false after telling why.
    bool create(const StatusWindowSetup& setup, JobController& controller);
    // Frees the pictures, brushes and bitmaps, and stops the control library.
    void release();

    // StatusView
    win::HWND window() const override { return window_; }
    void showJob(const std::string& document, const std::string& output) override;
    void showStatus(int id, const char* text, bool beep) override;
    void showCounters(std::uint16_t page, std::uint16_t pages, std::uint16_t copy, std::uint16_t copies,
                      std::uint16_t band, std::uint16_t bands) override;
    void showPaused(bool paused) override;
    void showError(FailedStep step, Error error) override;
    void disableButtons() override;
    void setJobMode(bool job) override;
    void close() override;

    bool inJobMode() const { return mode_ == Mode::Job; }
    // A text of the despooler, from the driver's string library first, then the resource library.
    std::string text(win::UINT id) const;

private:
    void enableButtons(bool enable);
    enum class Mode { None, Idle, Job };

    static win::BOOL dialogProcedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
    static win::LRESULT compositeProcedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LPARAM user);
    // A control of the window, also on a page of a composite window.
    win::HWND control(int id) const;
    bool createComposite();
    static win::LRESULT keyboardHook(int code, win::WPARAM wParam, win::LPARAM lParam);
    win::LRESULT handle(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam, bool& handled);

    void setUp(win::HWND window);
    void onCommand(int id);
    void onClose();
    void rememberPauseFont();
    void onTimer();
    void paint();
    void paintPicture(win::HDC dc);
    void drawEmptyBar(win::HDC dc);
    void fillBar(win::HDC dc, int band);
    void showElapsed();
    void makeBrushes();
    void freeBrushes();
    void coloursChanged();
    void trimSystemMenu();
    void greySizeCommands();
    int runDialog(win::WORD id, const char* question = nullptr);
    void openHelp();
    void setControlText(int id, const std::string& value);
    void setOverlay(win::WORD bitmap);

    StatusWindowSetup setup_;
    JobController* controller_ = nullptr;
    ControlLibrary controls_;
    win::HWND window_ = 0;
    Mode mode_ = Mode::None;
    bool look3d_ = true;
    bool ownPicture_ = false;
    win::HGLOBAL picture_ = 0;
    win::HICON icon_ = 0;
    win::HBITMAP overlay_ = 0;
    int lastStatus_ = -2;
    std::string lastText_;
    win::RECT bar_{};
    bool hasBar_ = false;
    win::HBITMAP barBitmap_ = 0;
    int segment_ = 1;
    int barTop_ = 0;
    std::uint16_t bands_ = 1;
    win::HBRUSH faceBrush_ = 0;
    win::HBRUSH patternBrush_ = 0;
    win::HBITMAP patternBitmap_ = 0;
    std::string counterFormat_;
    std::uint32_t startTick_ = 0;
    std::uint32_t lastElapsed_ = 0;
    std::string timeSeparator_ = ":";
    bool helpOpened_ = false;
    std::uint32_t hook_ = 0;
    win::HTASK task_ = 0;
    win::HFONT pauseFont_ = 0; // the pause button's font as the window last had it
};

// The elapsed time as the window shows it: hours, minutes and seconds, rounded to the nearest second.
std::string elapsedText(std::uint32_t milliseconds, const std::string& separator);

} // namespace drainer
