/*
 * Prints documents through the simulated PC and collects what its printer delivers. printDocuments
 * first checks the request and reads every file into pages, then clears the output folder, sees to
 * the installation and connects a printer to the PC's first parallel port. Application::run draws
 * the pages through GDI as a task of the PC, while printDocuments runs the kernel until no task is
 * left or the job stands still. Errors inside the task come back through Application::problem, and
 * a job that fails there or later has its output removed.
 */
#include "launcher/printjob.h"

#include "launcher/command.h"
#include "launcher/install.h"
#include "launcher/testpage.h"
#include "platform/gdi/gdi.h"
#include "platform/host/png.h"
#include "platform/kernel/loader.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/profiles.h"
#include "platform/kernel/tasks.h"
#include "platform/machine/machine.h"
#include "platform/ports/board.h"
#include "platform/printer/decodefile.h"
#include "platform/printer/printer.h"
#include "src/common/model/model_tables.h"
#include "src/driver/driver.h"
#include "src/driver/settings/driver_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <variant>

namespace launcher {

namespace {

constexpr const char* kDriver = "INKDRV";
constexpr const char* kPort = "LPT1:";
// How long the PC's clock may run on while the printing system neither sends the printer a byte nor starts or ends a
// program, in milliseconds: its programs poll on timers of a few seconds at most.
constexpr win::DWORD kStoppedAfter = 10 * 60 * 1000;

// ---------------------------------------------------------------------------------------------------------------
// The documents, read and checked before anything is printed

struct TestPage {};
// The pixels are three bytes each, red first, with the top row first; drawPicture turns them into
// the order GDI wants.
struct Picture {
    host::RgbImage image;
};
// The lines of one page, at most kTextLinesPerPage of them; no lines at all make a blank page.
struct TextPage {
    std::vector<std::string> lines;
};
using Page = std::variant<TestPage, Picture, TextPage>;

std::string lowerCase(std::string text)
{
    // std::tolower is undefined for negative values, which a plain char above 127 can be, hence
    // the cast to unsigned char first.
    for (char& character : text)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return text;
}

// Streams take a read error for the end of the file, and the document would print short or blank; stdio tells
// them apart.
std::optional<std::string> readWhole(const std::filesystem::path& file)
{
    // The file is closed on every way out; when fopen fails the pointer is null and fclose is not
    // called.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;)
        bytes.append(chunk, got);
    if (std::ferror(in.get()))
        return std::nullopt;
    return bytes;
}

// Reads a little-endian number of up to four bytes, starting from its last byte: 36 00 00 00 in
// hexadecimal gives 54. Nothing is checked here, so the caller must know that at + width lies
// within the bytes.
std::uint32_t little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int index = width - 1; index >= 0; --index)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
    return value;
}

// An uncompressed BMP of 8 or 24 bits a pixel.
std::optional<host::RgbImage> readBmp(const std::string& bytes)
{
    // 54 bytes are the file header of 14 and the information header of 40, so every field read
    // below is there.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::uint32_t offset = little(bytes, 10, 4);
    const std::uint32_t headerSize = little(bytes, 14, 4);
    const auto width = static_cast<std::int32_t>(little(bytes, 18, 4));
    const auto height = static_cast<std::int32_t>(little(bytes, 22, 4));
    const std::uint32_t bits = little(bytes, 28, 2);
    const std::uint32_t compression = little(bytes, 30, 4);
    // A negative height is legal: it marks a picture stored from the top row down. Zero is
    // refused.
    if (width <= 0 || width > 20000 || height == 0 || std::abs(height) > 20000 || compression != 0 ||
        (bits != 24 && bits != 8))
        return std::nullopt;
    const std::size_t rows = static_cast<std::size_t>(std::abs(height));
    // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15
    // + 3) & ~3 gives 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t(3);
    const std::size_t palette = 14 + headerSize;
    // This one check covers every read in the loop below. All rows must lie within the file, and
    // for 8 bits a full palette of 256 entries of four bytes must end before the pixels, so that
    // even index 255 finds its colour.
    if (offset + rowBytes * rows > bytes.size() || (bits == 8 && palette + 1024 > offset))
        return std::nullopt;
    host::RgbImage image{width, static_cast<int>(rows), std::vector<std::uint8_t>(rows * std::size_t(width) * 3)};
    for (std::size_t y = 0; y < rows; ++y) {
        // With a positive height the bottom row is stored first: of 3 rows, the top one (y = 0) is
        // stored row 2.
        const std::size_t stored = height > 0 ? rows - 1 - y : y;
        for (std::size_t x = 0; x < std::size_t(width); ++x) {
            std::size_t at = offset + stored * rowBytes + x * (bits / 8);
            // For 8 bits the position moves from the pixel's index to its palette entry. An entry
            // starts with blue, green and red just as a 24-bit pixel does, so the same three
            // assignments serve both.
            if (bits == 8)
                at = palette + 4 * static_cast<unsigned char>(bytes[at]);
            std::uint8_t* pixel = &image.pixels[(y * std::size_t(width) + x) * 3];
            pixel[0] = static_cast<std::uint8_t>(bytes[at + 2]);
            pixel[1] = static_cast<std::uint8_t>(bytes[at + 1]);
            pixel[2] = static_cast<std::uint8_t>(bytes[at]);
        }
    }
    return image;
}

// textPages cuts pages by this number and drawText derives the line height from it, so more lines
// a page also means smaller type. The column count has no such link: the type is not fitted to the
// page's width.
constexpr std::size_t kTextLinesPerPage = 60;
constexpr std::size_t kTextColumns = 90;

// Collects the lines of all pages in one list and cuts it into pages at the end. A page break is
// therefore made by filling the list up with empty lines to a multiple of the page length.
std::vector<Page> textPages(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A form feed starts a new page; long lines are folded.
        for (std::size_t feed; (feed = line.find('\f')) != std::string::npos;) {
            lines.push_back(line.substr(0, feed));
            // Rounds up to whole pages: 3 lines become (3 + 59) / 60 * 60 = 60, 61 become 120, and
            // 60 stay 60. The rest of the line after the feed, even an empty one, then takes the
            // first line of the new page.
            lines.resize((lines.size() + kTextLinesPerPage - 1) / kTextLinesPerPage * kTextLinesPerPage);
            line.erase(0, feed + 1);
        }
        // The test comes last so that an empty line still takes its place on the page. A line of
        // 200 characters is folded into 90, 90 and 20.
        do {
            lines.push_back(line.substr(0, kTextColumns));
            line.erase(0, std::min(line.size(), kTextColumns));
        } while (!line.empty());
    }
    std::vector<Page> pages;
    for (std::size_t first = 0; first < lines.size(); first += kTextLinesPerPage)
        pages.emplace_back(TextPage{std::vector<std::string>(
            lines.begin() + static_cast<long>(first),
            lines.begin() + static_cast<long>(std::min(lines.size(), first + kTextLinesPerPage)))});
    // An empty file still prints as one blank page.
    if (pages.empty())
        pages.emplace_back(TextPage{});
    return pages;
}

// The pages of the documents, or the line that says why they cannot be printed.
std::variant<std::vector<Page>, std::string> readDocuments(const std::vector<std::string>& files)
{
    // The first file that cannot be used ends the reading with its message, and the pages gathered
    // so far are dropped.
    std::vector<Page> pages;
    if (files.empty())
        pages.emplace_back(TestPage{});
    for (const std::string& file : files) {
        if (!std::filesystem::exists(file))
            return "no such file: " + file;
        if (!std::filesystem::is_regular_file(file))
            return file + " is not a file";
        const auto bytes = readWhole(file);
        if (!bytes)
            return "cannot read " + file;
        // The extension alone decides how a file is read, in capitals or not: ".BMP" counts as
        // ".bmp".
        const std::string extension = lowerCase(std::filesystem::path(file).extension().string());
        if (extension == ".txt") {
            for (Page& page : textPages(*bytes))
                pages.push_back(std::move(page));
        } else if (extension == ".png") {
            // Only a file that starts as a PNG does is handed to the picture reader.
            const bool looksLikePng = bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
            auto image = looksLikePng ? host::readPng(file) : std::nullopt;
            if (!image)
                return file + " is not a readable PNG picture";
            pages.emplace_back(Picture{std::move(*image)});
        } else if (extension == ".bmp") {
            auto image = readBmp(*bytes);
            if (!image)
                return file + " is not an uncompressed BMP picture of 8 or 24 bits a pixel";
            pages.emplace_back(Picture{std::move(*image)});
        } else
            return file + ": only BMP, PNG and .txt files can be printed";
    }
    return pages;
}

std::optional<std::int16_t> paperNamed(const std::string& name)
{
    for (const auto& paper : common::model::paperSizes())
        if (lowerCase(std::string(paper.name)) == lowerCase(name))
            return paper.id;
    return std::nullopt;
}

// What a run puts into the folder: job.prn and the page pictures.
void removeOutput(const std::filesystem::path& folder)
{
    // The match is by name alone, so a person's own page-notes.png in the folder goes too, while
    // files with other names stay. What cannot be removed is passed over.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name == "job.prn" || (name.starts_with("page-") && name.ends_with(".png")))
            std::filesystem::remove(entry.path(), error);
    }
}

// Page pictures of an earlier run would be taken for this one's.
std::string prepareFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        return "cannot make the folder " + folder.string();
    removeOutput(folder);
    // create_directories is content with a folder that exists already, even one that cannot be
    // written into, so a real file is made to find out.
    const auto probe = folder / ".corvex-probe";
    std::ofstream(probe) << "";
    if (!std::filesystem::exists(probe))
        return "cannot write into the folder " + folder.string();
    std::filesystem::remove(probe, error);
    return {};
}

// ---------------------------------------------------------------------------------------------------------------
// The application on the PC

void drawPicture(win::HDC dc, const host::RgbImage& image, int width, int height, int dpi, int imageDpi)
{
    // A 24-bit DIB has rows padded to four bytes, blue before red, and the bottom row first when
    // biHeight is positive. The loop converts from the picture's order on all three points:
    // picture row 0 goes to the last row of the bits.
    const int rowBytes = (image.width * 3 + 3) & ~3;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* from = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
            std::uint8_t* to = &bits[static_cast<std::size_t>((image.height - 1 - y) * rowBytes + x * 3)];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    win::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    int shownWidth, shownHeight, x = 0, y = 0;
    // With a resolution given, the picture starts at the top left corner in its own size: 600
    // pixels at 300 an inch on a 360 dpi device are 600 * 360 / 300 = 720 dots. Multiplying first
    // keeps the integer division from losing the fraction of dpi / imageDpi.
    if (imageDpi > 0) {
        shownWidth = image.width * dpi / imageDpi;
        shownHeight = image.height * dpi / imageDpi;
    } else {
        // The smaller of the two ratios lets the whole picture fit without distortion. A picture
        // of 1000 by 1000 on a page of 3000 by 4000 is scaled by 3, with x = 0 and y = 500 to
        // centre it.
        const double scale = std::min(double(width) / image.width, double(height) / image.height);
        shownWidth = static_cast<int>(image.width * scale);
        shownHeight = static_cast<int>(image.height * scale);
        x = (width - shownWidth) / 2;
        y = (height - shownHeight) / 2;
    }
    win::StretchDIBits(dc, x, y, shownWidth, shownHeight, 0, 0, image.width, image.height, bits.data(), &info,
                       win::DIB_RGB_COLORS, win::SRCCOPY);
}

void drawText(win::HDC dc, const TextPage& page, int height)
{
    // Two lines more than a page holds leave one line free above the text and one below. At a
    // height of 6200 a line is 100 high; the first starts at 100 and the sixtieth at 6000.
    const int lineHeight = height / static_cast<int>(kTextLinesPerPage + 2);
    // A negative height asks GDI for the height of the characters rather than of the whole cell;
    // nine tenths of the line leave room between lines.
    const win::HFONT font = win::CreateFont(-lineHeight * 9 / 10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    const win::HGDIOBJ old = win::SelectObject(dc, font);
    win::SetBkMode(dc, win::TRANSPARENT);
    for (std::size_t index = 0; index < page.lines.size(); ++index)
        win::TextOut(dc, 0, static_cast<int>(index + 1) * lineHeight, page.lines[index].c_str(),
                     static_cast<int>(page.lines[index].size()));
    // The font must be out of the device context before it is deleted, so the former one is
    // selected again first.
    win::SelectObject(dc, old);
    win::DeleteObject(font);
}

// The halftoning named on the command line, as the render-type table's index.
common::model::Render renderNamed(const std::string& name)
{
    using common::model::Render;
    // Any other name, an empty one included, gives diffusion. The callers therefore test for an
    // empty name first, since that means "as the settings have it".
    return name == "none" ? Render::Threshold : name == "dither" ? Render::Dither : Render::Diffusion;
}

// The number must be an index into printModes(), and that mode's resolution id must have a row in
// the resolution table, as the pointer is followed without a test. Callers compare the number with
// the table's size beforehand.
const common::model::Resolution& resolutionOfMode(std::size_t number)
{
    return *common::model::findResolution(common::model::printModes()[number].choice.resolutionId);
}

// Empty when the print mode allows the halftoning (or none is asked for), else why not.
std::string checkHalftone(std::size_t mode, const std::string& halftone)
{
    // The mode may come from the driver's settings rather than the command line. An index outside
    // the table names no mode to compare with, so it passes here.
    if (halftone.empty() || mode >= common::model::printModes().size())
        return {};
    const auto& resolution = resolutionOfMode(mode);
    const auto offered = common::model::rendersOffered(resolution);
    if (std::ranges::find(offered, renderNamed(halftone)) != offered.end())
        return {};
    return "print mode " + std::to_string(mode) + " (" + std::string(resolution.name) +
           ") does not allow the halftoning " + halftone;
}

// The printer's settings as its driver has them, the private part included; what the application then changes is
// merged by the driver when the device context is made.
std::optional<inkdrv::DriverSettings> driverSettings()
{
    const win::HINSTANCE driver = win::LoadLibrary(std::string(kDriver) + ".DRV");
    if (win::loadFailed(driver))
        return std::nullopt;
    inkdrv::DriverSettings settings{};
    const auto extDeviceMode = win::GetProcAddress(driver, inkdrv::EXTDEVICEMODE);
    // The entry point belongs to the library, so the call has to be made before FreeLibrary below.
    // A missing entry point and any result other than 1 both count as settings that could not be
    // read.
    const bool read = extDeviceMode &&
                      extDeviceMode(0, driver, &settings.dm, kPrinterName, kPort, nullptr, nullptr, win::DM_COPY) == 1;
    win::FreeLibrary(driver);
    if (!read)
        return std::nullopt;
    return settings;
}

// A print mode chosen by hand, as the driver's advanced settings choose one: its row, and the medium, quality,
// resolution level and halftoning the row stands for.
void choosePrintMode(inkdrv::DriverSettings& settings, std::size_t number)
{
    namespace model = common::model;
    const auto& mode = model::printModes()[number];
    const auto& resolution = resolutionOfMode(number);
    settings.CURMANIDX = static_cast<std::uint16_t>(number);
    settings.NSETTINGMETHOD = 1;
    // mode.medium points into the table that media() returns, so subtracting the table's start
    // gives the row number.
    settings.mediaIndex = static_cast<std::uint16_t>(mode.medium - model::media().data());
    settings.dm.dmMediaType = model::mediaTypeOfCode(mode.medium->code);
    // The two quality bits become an index from 0 to 3, with the first bit inverted: A set and B
    // clear give 0, A clear and B set give 3.
    settings.qualityIndex =
        static_cast<std::uint16_t>((mode.choice.qualityBitA ? 0 : 1) + (mode.choice.qualityBitB ? 2 : 0));
    settings.NRESOLUTIONID = resolution.level;
    settings.NFINESTDETAIL = resolution.finestDetail;
    // The first halftoning on offer is taken as the default; Application::run replaces it
    // afterwards when the command line names another.
    settings.renderIndex = static_cast<std::uint16_t>(model::rendersOffered(resolution).front());
}

// The printing application as a task of the PC. It refers to the request and the pages without
// owning them, so both must outlive the task. printDocuments looks only at whether the task has
// ended, not at its exit code, so each failure has to leave its reason in `problem`.
struct Application {
    const PrintRequest& request;
    const std::vector<Page>& pages;
    std::optional<std::int16_t> paper;
    std::string problem;

    int run()
    {
        auto settings = driverSettings();
        if (!settings) {
            problem = "the printer's driver cannot be started: is the package installed on the PC?";
            return 1;
        }
        const std::size_t printMode = request.mode ? std::size_t(*request.mode) : settings->CURMANIDX;
        // printDocuments has made this check for a mode given on the command line. It is needed
        // again for a halftoning without a mode, since the current mode is known only once the
        // settings are read.
        problem = checkHalftone(printMode, request.halftone);
        if (!problem.empty())
            return 1;
        win::DEVMODE& mode = settings->dm;
        // What the command line does not ask for stays as the printer's settings have it.
        if (paper) {
            // A field of the device mode counts only when its bit in dmFields is set, so each
            // choice below sets both.
            mode.dmFields |= win::DM_PAPERSIZE;
            mode.dmPaperSize = *paper;
        }
        if (request.landscape) {
            mode.dmFields |= win::DM_ORIENTATION;
            mode.dmOrientation = *request.landscape ? win::DMORIENT_LANDSCAPE : win::DMORIENT_PORTRAIT;
        }
        if (request.copies) {
            mode.dmFields |= win::DM_COPIES;
            mode.dmCopies = static_cast<win::SHORT>(*request.copies);
        }
        if (request.black) {
            mode.dmFields |= win::DM_COLOR;
            mode.dmColor = *request.black ? win::DMCOLOR_MONOCHROME : win::DMCOLOR_COLOR;
            // The driver's private colour setting is changed along with dmColor so that the two
            // agree.
            settings->colourFormatIndex = *request.black ? 0 : 1;
        }
        if (request.collate) {
            mode.dmFields |= win::DM_COLLATE;
            mode.dmCollate = *request.collate ? 1 : 0;
        }
        // This has to come before the halftoning is applied, because choosePrintMode sets
        // renderIndex itself and would overwrite the choice.
        if (request.mode)
            choosePrintMode(*settings, printMode);
        if (!request.halftone.empty())
            settings->renderIndex = static_cast<std::uint16_t>(renderNamed(request.halftone));
        // The dither type is derived from the final renderIndex and the mode's resolution, so it
        // follows both steps above. For a mode outside the table the value from the settings
        // stays.
        if (printMode < common::model::printModes().size())
            mode.dmDitherType = common::model::ditherTypeOf(common::model::renderTypes()[settings->renderIndex].code,
                                                            resolutionOfMode(printMode).id);
        // Mirror, photo and reverse can only be switched on here. Without the option, a setting
        // that is already on remains on.
        if (request.mirror)
            settings->NMIRROR = 1;
        if (request.photo)
            settings->NCOLORMANAGEMENT = 1;
        if (request.reverse)
            settings->flags |= inkdrv::settings_flag::ReversePrint;
        const win::HDC dc = win::CreateDC(kDriver, kPrinterName, kPort, &mode);
        if (!dc) {
            problem = "the printer's driver cannot be started: is the package installed on the PC?";
            return 1;
        }
        const int width = win::GetDeviceCaps(dc, win::HORZRES);
        const int height = win::GetDeviceCaps(dc, win::VERTRES);
        const int dpi = win::GetDeviceCaps(dc, win::LOGPIXELSX);
        win::DOCINFO document;
        document.lpszDocName = request.files.empty() ? "Test page" : request.files.front().c_str();
        // `result` carries the state of the job: a value above zero means go on. The first call
        // that fails ends the loop, the job is then aborted instead of ended, and the failing
        // call's value appears in the message.
        int result = win::StartDoc(dc, &document);
        for (std::size_t index = 0; result > 0 && index < pages.size(); ++index) {
            result = win::StartPage(dc);
            if (result <= 0)
                break;
            const Page& page = pages[index];
            if (std::holds_alternative<TestPage>(page))
                drawTestPage(dc, width, height, dpi);
            else if (const auto* picture = std::get_if<Picture>(&page))
                drawPicture(dc, picture->image, width, height, dpi, request.imageDpi);
            else
                drawText(dc, std::get<TextPage>(page), height);
            result = win::EndPage(dc);
        }
        if (result > 0)
            result = win::EndDoc(dc);
        else
            win::AbortDoc(dc);
        win::DeleteDC(dc);
        if (result <= 0) {
            problem = "the printing system refused the job (" + std::to_string(result) + ")";
            return 1;
        }
        return 0;
    }
};

} // namespace

int printDocuments(const PrintRequest& request, std::ostream& out)
{
    const auto paper = request.paper ? paperNamed(*request.paper) : std::nullopt;
    // `paper` is empty both when none was asked for and when the name is unknown; only the second
    // is an error.
    if (request.paper && !paper)
        return fail("no such paper: " + *request.paper);
    if (request.mode) {
        if (*request.mode < 0 || std::size_t(*request.mode) >= common::model::printModes().size())
            return fail("no such print mode: " + std::to_string(*request.mode) + " (corvex modes lists them)");
        if (const std::string problem = checkHalftone(std::size_t(*request.mode), request.halftone); !problem.empty())
            return fail(problem);
    }
    // The files are read into memory before prepareFolder clears the folder, so a page-001.png of
    // an earlier run can itself be printed into the same folder. A file that cannot be used also
    // leaves the earlier output in place.
    auto documents = readDocuments(request.files);
    if (const auto* problem = std::get_if<std::string>(&documents))
        return fail(*problem);
    const auto& pages = std::get<std::vector<Page>>(documents);
    if (const std::string problem = prepareFolder(request.folder); !problem.empty())
        return fail(problem);
    // The application loads the driver from the PC, so the package has to be there before the task
    // starts.
    if (const std::string problem = installPackage(); !problem.empty())
        return fail(problem);

    auto printer = std::make_shared<printer::Printer>();
    if (!printer->keepBytesIn(request.folder / "job.prn"))
        return fail("cannot write " + (request.folder / "job.prn").string());
    printer->setDecoding(!request.noPages);
    printer::PagePictureWriter pictures(request.folder, request.pageDpi);
    // The picture writer is attached before the printer is connected to the port, so it is in
    // place for the first page.
    pictures.attachTo(printer->decoder());
    win::ports::board().parallel(1)->connect(printer);

    Application application{request, pages, paper, {}};
    const win::HTASK task = win::kernel::startTask([&application] { return application.run(); }, "PRINTAPP", 0, false);
    // The job goes on after the application has ended: the spool manager and the despooler print it and end. Without
    // a display nobody answers what they may then wait for (a paused queue, a held job); while they only wait, the
    // printer takes nothing and no program comes or goes, and after a while of that the job has stopped.
    const auto progress = [&] { return std::pair(printer->bytesReceived(), win::kernel::liveTasks().size()); };
    auto lastProgress = progress();
    win::DWORD progressTime = win::GetTickCount();
    bool stopped = false;
    for (;;) {
        const auto run = win::kernel::runUntilIdle();
        const bool applicationEnded = win::kernel::exitCodeOf(task).has_value();
        // The end of the application is not enough: the job is done when the programs that pass it
        // on to the printer have ended as well.
        if (applicationEnded && win::kernel::liveTasks().empty())
            break;
        if (progress() != lastProgress) {
            lastProgress = progress();
            progressTime = win::GetTickCount();
        } else if (applicationEnded && win::GetTickCount() - progressTime > kStoppedAfter) {
            stopped = true;
            break;
        }
        // Programs that poll need only another round. Otherwise the loop waits for something from
        // outside the PC; if there is nothing to wait for, it ends with tasks still alive, which
        // is reported below as an unfinished job.
        if (run == win::kernel::RunResult::StillPolling)
            continue;
        if (!win::kernel::waitForOutside())
            break;
    }
    // Keeping bytes ends and the printer is disconnected whichever way the loop ended, and before
    // `failed` may remove job.prn.
    printer->stopKeepingBytes();
    win::ports::board().parallel(1)->disconnect();
    // A job that failed leaves nothing behind that could pass for its output.
    const auto failed = [&](const std::string& problem) {
        removeOutput(request.folder);
        return fail(problem);
    };
    // The application's own reason comes first, as the most exact. A stopped job also has live
    // tasks, so it is tested before the more general message.
    if (!application.problem.empty())
        return failed(application.problem);
    if (stopped)
        return failed("the printing system stopped before the job was printed");
    if (!win::kernel::liveTasks().empty())
        return failed("the printing system did not finish the job");
    // Without decoding no page is counted, so this case must return before the test for zero pages
    // below, which would call it a failure.
    if (request.noPages) {
        out << (request.folder / "job.prn").string() << "\n";
        return exitDone;
    }
    if (!pictures.error().empty())
        return failed(pictures.error());
    if (pictures.pagesWritten() == 0)
        return failed("no page came out of the printer");
    // Pages are numbered from 1, as in page-001.png.
    for (int page = 1; page <= pictures.pagesWritten(); ++page)
        out << (request.folder / printer::pagePictureName(page)).string() << "\n";
    return exitDone;
}

} // namespace launcher
