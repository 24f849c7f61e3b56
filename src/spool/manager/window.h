// The spool manager as the user sees it: the queue window with its column header and owner-drawn list of queues and
// jobs, its menu, keys and help, and its dialogs. The program (program.cpp) makes one `QueueWindow` and runs it.
#pragma once

#include "platform/user/controls.h"
#include "platform/user/user.h"
#include "src/spool/manager/intl.h"
#include "src/spool/manager/settings.h"
#include "src/spool/manager/spooler.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jobdesk {

inline constexpr const char* kMainClass = "SPLMGRCLASS";
inline constexpr const char* kListClass = "SPLMGRLB";

// Ids of the program's own pictures.
enum class OwnPicture : win::WORD { ProgramIcon = 400, JobPictures = 500, QueuePictures = 501 };
inline constexpr int kJobPictureSize = 16;
inline constexpr int kQueuePictureSize = 20;

class QueueWindow {
public:
    // `resources` is the resource library, which holds the menu, dialogs and texts.
    QueueWindow(win::HINSTANCE instance, win::HINSTANCE resources, int showCommand);
    ~QueueWindow();

    // Registers the classes, creates the window, binds the journal writer and builds the queues; false when the
    // program cannot run.
    bool create();
    // Shows the window and runs the message loop; the exit code.
    int run();

    win::HWND window() const { return window_; }
    // The directory picker, starting in `start`; the folder chosen, or nothing.
    std::optional<std::string> pickDirectory(win::HWND owner, win::UINT title, const std::string& start, int help);
    SpoolManager& manager() { return *manager_; }

private:
    struct Line {
        QueueRecord* queue = nullptr;
        JobRecord* job = nullptr; // none on a queue's line
    };

    static win::LRESULT mainProcedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
    static win::LRESULT listProcedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
    win::LRESULT onMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
    void onCreate();
    void onSize(int width, int height);
    void onPaint();
    void onCommand(win::WORD id, win::WORD code);
    void onMeasureItem(win::MEASUREITEMSTRUCT& item);
    void onDrawItem(const win::DRAWITEMSTRUCT& item);
    bool onListKey(win::WPARAM key);
    void onClose();
    // win.ini changed; `section` none for any section.
    void onSettingsChanged(const char* section);
    // The 3-D look of the dialogs, as win.ini gives it.
    void readLook();

    void fillList();
    void layOutColumns();
    void fitQueueNames();
    int textWidth(win::HFONT font, const std::string& line) const;
    int titleWidth(win::UINT title) const;
    int widestQueueName() const;
    std::string queueName(const QueueRecord& queue) const;
    void updateMenu();
    const Line* selectedLine() const;
    std::string text(win::UINT id) const;
    void drawPicture(win::HDC dc, OwnPicture strip, int index, int size, int x, int y, win::COLORREF background);
    static void drawStripPicture(win::HDC dc, const std::uint8_t* strip, int index, int size, int x, int y,
                                 win::COLORREF background);
    void drawQueueLine(win::HDC dc, const QueueRecord& queue, const win::RECT& box, bool selected);
    void drawJobLine(win::HDC dc, const JobRecord& job, const win::RECT& box, bool selected);
    std::string jobStatusText(const JobRecord& job) const;
    void showHelp(int context);
    void setListFont(const win::LOGFONT& font);

    void runJobSettings(JobRecord* job);
    void runQueueSetup(QueueRecord* queue);
    void runTimerSettings();
    void runAbout();
    void chooseDefaultDirectory();
    void chooseFont();
    void toggleShowOption(ShowOption option);

    win::HINSTANCE instance_;
    win::HINSTANCE resources_;
    int showCommand_;
    win::HWND window_ = 0;
    win::HWND list_ = 0;
    win::HMENU menu_ = 0;
    win::HFONT font_ = 0;
    win::HFONT underlinedFont_ = 0;
    win::LOGFONT logFont_{};
    int lineHeight_ = 20;
    int width_ = 0, height_ = 0;
    int nameWidth_ = 0, statusWidth_ = 0, pagesWidth_ = 0, timeWidth_ = 0;
    ShowOptions show_;
    IntlFormats formats_;
    bool helpUsed_ = false;
    std::vector<Line> lines_;
    std::unique_ptr<SpoolManager> manager_;
};

} // namespace jobdesk
