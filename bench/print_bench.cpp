// Whole print jobs against a yardstick measured in the same run. The yardstick Y is the time that Little CMS takes, on
// one core, to convert the printable area of an A4 page at 720 dpi (5784 x 7938 pixels of a photograph) from 8-bit
// RGB to CMYK through a table of 17 nodes a side. Each job is `corvex print --no-pages` on a PC that the package is
// already installed on, timed from the command's start to its exit; its memory is the command's peak resident size.
//
//     print_bench [--runs N] [--quick]
//     print_bench --photograph FILE.bmp
//
// --quick leaves out the photograph and the 100-page job. --photograph only writes the photograph, for printing it
// under a profiler. Each figure is the best of its runs, with the spread
// (best .. worst) beside it: the machine may be shared, and the best run is the one least disturbed.
#include <fcntl.h>
#include <lcms2.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotoWidth = 5784;
constexpr int kPhotoHeight = 7938;
constexpr int kTableNodes = 17;
constexpr double kMegabyte = 1024.0 * 1024.0;

// A photograph stand-in as top-down RGB: broad soft colour fields, finer detail and sensor noise, so that neither
// side can profit from runs of equal pixels.
std::vector<std::uint8_t> photograph(int width, int height)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 3);
    std::vector<float> waveX(static_cast<std::size_t>(width)), detailX(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        waveX[std::size_t(x)] = float(std::sin(x / 410.0));
        detailX[std::size_t(x)] = float(std::sin(x / 23.0));
    }
    std::mt19937 random(5290);
    for (int y = 0; y < height; ++y) {
        const float waveY = float(std::cos(y / 530.0)), detailY = float(std::sin(y / 31.0));
        const float sky = float(y) / float(height);
        std::uint8_t* row = pixels.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t noise = random();
            const float field = 0.5f + 0.35f * waveX[std::size_t(x)] * waveY;
            const float detail = 0.08f * detailX[std::size_t(x)] * detailY;
            const auto channel = [&](float value, int shift) {
                const float grain = float(int((noise >> shift) & 15) - 8) / 255.0f;
                return std::uint8_t(std::lround(std::clamp(value + detail + grain, 0.0f, 1.0f) * 255.0f));
            };
            row[3 * x + 0] = channel(field * (1.0f - 0.4f * sky) + 0.2f * sky, 0);
            row[3 * x + 1] = channel(0.3f + 0.5f * field * sky, 4);
            row[3 * x + 2] = channel(1.0f - field * 0.8f, 8);
        }
    }
    return pixels;
}

void writeBmp(const fs::path& file, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    const std::size_t rowBytes = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const std::uint32_t imageBytes = std::uint32_t(rowBytes * std::size_t(height));
    std::array<std::uint8_t, 54> header{};
    const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int index = 0; index < bytes; ++index)
            header[at + std::size_t(index)] = std::uint8_t(value >> (8 * index));
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 54 + imageBytes, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, imageBytes, 4);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    std::vector<char> row(rowBytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* from = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            row[std::size_t(3 * x + 0)] = char(from[3 * x + 2]);
            row[std::size_t(3 * x + 1)] = char(from[3 * x + 1]);
            row[std::size_t(3 * x + 2)] = char(from[3 * x + 0]);
        }
        out.write(row.data(), std::streamsize(rowBytes));
    }
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// A text of pages of 60 lines of 90 characters.
void writeText(const fs::path& file, int pages)
{
    std::ofstream out(file);
    for (int line = 0; line < 60 * pages; ++line) {
        std::string text = "Line " + std::to_string(line + 1) + ": ";
        while (text.size() < 90)
            text += "The quick brown fox jumps over the lazy dog. ";
        out << text.substr(0, 90) << "\n";
    }
}

// The yardstick: Little CMS converting the photograph through a device link of one 17-node table, as a colour
// matcher of the time would have: black generated from the grey component.
class Yardstick {
public:
    Yardstick()
    {
        pipeline_ = cmsPipelineAlloc(nullptr, 3, 4);
        cmsStage* table = cmsStageAllocCLut16bit(nullptr, kTableNodes, 3, 4, nullptr);
        cmsStageSampleCLut16bit(
            table,
            [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
                const int c = 65535 - in[0], m = 65535 - in[1], y = 65535 - in[2];
                const int k = std::min({c, m, y}) * 3 / 4;
                out[0] = cmsUInt16Number(c - k);
                out[1] = cmsUInt16Number(m - k);
                out[2] = cmsUInt16Number(y - k);
                out[3] = cmsUInt16Number(k);
                return 1;
            },
            nullptr, 0);
        cmsPipelineInsertStage(pipeline_, cmsAT_BEGIN, table);
        link_ = cmsCreateProfilePlaceholder(nullptr);
        cmsSetDeviceClass(link_, cmsSigLinkClass);
        cmsSetColorSpace(link_, cmsSigRgbData);
        cmsSetPCS(link_, cmsSigCmykData);
        cmsWriteTag(link_, cmsSigAToB0Tag, pipeline_);
        transform_ = cmsCreateTransform(link_, TYPE_RGB_8, nullptr, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
        if (!transform_)
            throw std::runtime_error("Little CMS made no transform");
    }
    ~Yardstick()
    {
        cmsDeleteTransform(transform_);
        cmsCloseProfile(link_);
        cmsPipelineFree(pipeline_);
    }
    Yardstick(const Yardstick&) = delete;
    Yardstick& operator=(const Yardstick&) = delete;

    // Seconds for the whole picture, row by row as a driver would hand it over.
    double convert(const std::vector<std::uint8_t>& rgb, int width, int height) const
    {
        std::vector<std::uint8_t> cmyk(std::size_t(width) * 4);
        const auto start = Clock::now();
        for (int y = 0; y < height; ++y)
            cmsDoTransform(transform_, rgb.data() + std::size_t(y) * std::size_t(width) * 3, cmyk.data(),
                           cmsUInt32Number(width));
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    cmsPipeline* pipeline_ = nullptr;
    cmsHPROFILE link_ = nullptr;
    cmsHTRANSFORM transform_ = nullptr;
};

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

// Runs a command with its output in a file; its wall time, processor time and peak resident size, and whether it
// succeeded.
std::pair<Run, bool> spawnAndWait(const std::vector<std::string>& arguments, const fs::path& log)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error("lost the command " + arguments[0]);
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMegabytes = double(usage.ru_maxrss) * 1024.0 / kMegabyte;
    return {run, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The same through a small copy of this program. A process starts with the peak resident size of the one that
// started it (the kernel carries it over an exec), and this one holds a photograph; the copy holds nothing.
Run runCommand(const std::vector<std::string>& arguments, const fs::path& log)
{
    const fs::path result = log.string() + ".run";
    std::vector<std::string> measured{"/proc/self/exe", "--measure", result.string(), log.string()};
    measured.insert(measured.end(), arguments.begin(), arguments.end());
    const auto [helper, succeeded] = spawnAndWait(measured, result.string() + ".log");
    Run run;
    std::ifstream(result) >> run.seconds >> run.cpuSeconds >> run.peakMegabytes;
    if (!succeeded) {
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        std::string command;
        for (const std::string& argument : arguments)
            command += argument + " ";
        throw std::runtime_error("failed: " + command + "\n" + text.str());
    }
    return run;
}

// print_bench --measure RESULT LOG COMMAND...: runs the command and writes its figures to RESULT.
int measure(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 4, argv + argc);
    const auto [run, succeeded] = spawnAndWait(arguments, argv[3]);
    std::ofstream(argv[2]) << run.seconds << " " << run.cpuSeconds << " " << run.peakMegabytes << "\n";
    return succeeded ? 0 : 1;
}

// Several runs of one thing: the best, the worst, and all of them in order.
struct Spread {
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    double best() const { return *std::ranges::min_element(values); }
    double worst() const { return *std::ranges::max_element(values); }
};

struct Job {
    std::string name;
    std::vector<std::string> arguments;
    double inputMegabytes = 0;
    Spread seconds, cpuSeconds, peak;
};

// The first print mode that a column of `corvex modes` names: number, resolution id, printed dpi, medium.
std::string modeWhere(const std::string& corvex, const fs::path& pc, int column, const std::string& value,
                      const fs::path& log)
{
    runCommand({corvex, "--pc", pc.string(), "modes"}, log);
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::array<std::string, 3> columns;
        if (fields >> columns[0] >> columns[1] >> columns[2] && columns[std::size_t(column)] == value)
            return columns[0];
    }
    throw std::runtime_error("no print mode has " + value + " in `corvex modes`");
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

int run(int argc, char** argv)
{
    if (argc > 4 && std::string(argv[1]) == "--measure")
        return measure(argc, argv);
    int runs = 3;
    bool quick = false;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--runs" && index + 1 < argc)
            runs = std::max(1, std::atoi(argv[++index]));
        else if (argument == "--quick")
            quick = true;
        else if (argument == "--photograph" && index + 1 < argc) {
            writeBmp(argv[++index], kPhotoWidth, kPhotoHeight, photograph(kPhotoWidth, kPhotoHeight));
            return 0;
        } else {
            std::fprintf(stderr, "usage: print_bench [--runs N] [--quick] | --photograph FILE.bmp\n");
            return 2;
        }
    }
    const fs::path folder = fs::temp_directory_path() / ("corvex-print-bench-" + std::to_string(::getpid()));
    try {
        fs::create_directories(folder);
        const std::string corvex = CORVEX_COMMAND;
        const fs::path pc = folder / "pc", out = folder / "out", log = folder / "log.txt";

        std::printf("making a photograph of %d x %d pixels ...\n", kPhotoWidth, kPhotoHeight);
        std::fflush(stdout);
        const std::vector<std::uint8_t> photo = photograph(kPhotoWidth, kPhotoHeight);
        const fs::path photoFile = folder / "photo.bmp";
        if (!quick)
            writeBmp(photoFile, kPhotoWidth, kPhotoHeight, photo);
        for (const int pages : {1, 10, 100})
            writeText(folder / ("text-" + std::to_string(pages) + ".txt"), pages);

        // The package goes on the PC once; every timed job then prints on an installed PC.
        std::printf("installing the package on a PC ...\n");
        std::fflush(stdout);
        runCommand({corvex, "--pc", pc.string(), "print", (folder / "text-1.txt").string(), "--black", "--no-pages",
                    "--out", out.string()},
                   log);
        const std::string colour720 = modeWhere(corvex, pc, 1, "720", log);
        const std::string text360 = modeWhere(corvex, pc, 2, "360x360", log);

        const auto print = [&](const std::string& file, std::vector<std::string> options) {
            std::vector<std::string> arguments{corvex, "--pc",       pc.string(), "print",
                                               file,   "--no-pages", "--out",     out.string()};
            arguments.insert(arguments.end(), options.begin(), options.end());
            return arguments;
        };
        std::vector<Job> jobs;
        if (!quick)
            jobs.push_back({"photograph filling A4, colour, 720 dpi", print(photoFile.string(), {"--mode", colour720}),
                            fs::file_size(photoFile) / kMegabyte});
        for (const int pages : {1, 10, 100}) {
            if (quick && pages == 100)
                continue;
            const fs::path text = folder / ("text-" + std::to_string(pages) + ".txt");
            jobs.push_back({std::to_string(pages) + (pages == 1 ? " page" : " pages") + " of black text, 360 dpi",
                            print(text.string(), {"--mode", text360, "--black"}), fs::file_size(text) / kMegabyte});
        }

        // The yardstick and the jobs in turns, so that a change of load on the machine falls on all of them.
        Yardstick yardstick;
        Spread y;
        for (int run = 0; run < runs; ++run) {
            std::printf("run %d of %d ...\n", run + 1, runs);
            std::fflush(stdout);
            y.add(yardstick.convert(photo, kPhotoWidth, kPhotoHeight));
            for (Job& job : jobs) {
                const Run result = runCommand(job.arguments, log);
                job.seconds.add(result.seconds);
                job.cpuSeconds.add(result.cpuSeconds);
                job.peak.add(result.peakMegabytes);
            }
        }

        const double Y = y.best();
        std::printf("\nyardstick Y: Little CMS, 8-bit RGB to CMYK through a %d-node table, %d x %d pixels, one core\n",
                    kTableNodes, kPhotoWidth, kPhotoHeight);
        std::printf("    Y = %.3f s (%.3f .. %.3f over %d runs)\n\n", Y, y.best(), y.worst(), runs);
        std::printf("%-42s %-22s %-9s %-10s %-8s %s\n", "corvex print --no-pages", "wall s (best .. worst)", "in Y",
                    "target", "", "cpu s  peak MB");
        const auto find = [&](const std::string& start) -> const Job* {
            for (const Job& job : jobs)
                if (job.name.starts_with(start))
                    return &job;
            return nullptr;
        };
        bool allMet = true;
        for (const Job& job : jobs) {
            std::string target = "-";
            std::string met;
            const double inY = job.seconds.best() / Y;
            if (job.name.starts_with("photograph")) {
                target = "<= 1.5 Y";
                met = verdict(inY <= 1.5);
                allMet = allMet && inY <= 1.5;
            } else if (job.name.starts_with("1 page")) {
                target = "<= 0.2 Y";
                met = verdict(inY <= 0.2);
                allMet = allMet && inY <= 0.2;
            }
            char wall[64];
            std::snprintf(wall, sizeof wall, "%.2f (%.2f .. %.2f)", job.seconds.best(), job.seconds.best(),
                          job.seconds.worst());
            std::printf("%-42s %-22s %-9.2f %-10s %-8s %6.2f %8.1f\n", job.name.c_str(), wall, inY, target.c_str(),
                        met.c_str(), job.cpuSeconds.best(), job.peak.worst());
        }

        // Time in proportion to pages: each page after the tenth costs no more than each of the first ten after the
        // first, within a tenth.
        std::printf("\n");
        const Job* one = find("1 page");
        const Job* ten = find("10 pages");
        const Job* hundred = find("100 pages");
        if (one && ten) {
            const double early = (ten->seconds.best() - one->seconds.best()) / 9;
            std::printf("text: each of pages 2 to 10 takes %.3f s (%.4f Y)\n", early, early / Y);
            if (hundred) {
                const double late = (hundred->seconds.best() - ten->seconds.best()) / 90;
                const bool met = late <= 1.1 * early;
                allMet = allMet && met;
                std::printf("text: each of pages 11 to 100 takes %.3f s, %.2f times as long     target <= 1.1   %s\n",
                            late, late / early, verdict(met));
                const double growth = hundred->peak.worst() / ten->peak.worst();
                const bool memoryMet = growth <= 1.1;
                allMet = allMet && memoryMet;
                std::printf("text: peak memory of 100 pages is %.3f times that of 10            target <= 1.1   %s\n",
                            growth, verdict(memoryMet));
            }
        }
        // No job above 64 MB plus twice its input.
        for (const Job& job : jobs) {
            const double limit = 64 + 2 * job.inputMegabytes;
            const bool met = job.peak.worst() <= limit;
            allMet = allMet && met;
            std::printf("peak memory of %-42s %7.1f MB   target <= %.1f MB   %s\n", job.name.c_str(), job.peak.worst(),
                        limit, verdict(met));
        }
        fs::remove_all(folder);
        std::printf("%s\n", allMet ? "all targets met" : "some targets missed");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "print_bench: %s\n", error.what());
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Writing the photograph alone, or measuring one run, may fail too: as one line, like any other failure.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "print_bench: %s\n", error.what());
        return 1;
    }
}
