#include "src/setup/engine/scriptfonts.h"

#include "platform/gdi/fontresources.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profiles.h"
#include "src/setup/engine/script.h"
#include "src/setup/engine/setupfiles.h"
#include "src/setup/engine/utilities.h"

#include <vector>

namespace setup {

namespace {

constexpr std::size_t kTransferBuffer = 16384;

// The font resource file of a font file: the same name with ".FOT", or the first eight characters and ".FOT" when
// the name has no point.
std::string resourceFileName(std::string_view file)
{
    const auto point = file.rfind('.');
    return std::string(point == std::string_view::npos ? file.substr(0, 8) : file.substr(0, point)) + ".FOT";
}

// Appends one file to an open target; false when it does not open or a read or write fails.
bool appendFile(win::HFILE target, const std::string& part, std::vector<char>& buffer)
{
    const win::HFILE source = win::_lopen(part.c_str(), 0);
    if (source == win::HFILE_ERROR)
        return false;
    bool complete = true;
    for (;;) {
        const win::UINT read = win::_lread(source, buffer.data(), win::UINT(buffer.size()));
        if (read == win::UINT(win::HFILE_ERROR)) {
            complete = false;
            break;
        }
        if (read == 0)
            break;
        if (win::_lwrite(target, buffer.data(), read) != read) {
            complete = false;
            break;
        }
    }
    win::_lclose(source);
    return complete;
}

} // namespace

std::size_t CFontInstallList::QueueFontFiles(std::string_view printer, CopyList& list)
{
    std::size_t queued = 0;
    for (const auto* section : context_.sections("fonts"))
        for (const auto& line : section->lines) {
            const std::string key = FieldOf(line, 0);
            if (!key.empty() && !EqualNoCase(key, printer))
                continue;
            const std::string font = FieldOf(line, 3);
            if (FieldOf(font, 0).empty() || FieldOf(font, 1).empty())
                continue;
            const std::string spec = FieldOf(line, 2);
            const std::string directory =
                spec.empty() ? GetLogicalDirectory(LddFonts, context_) : ExpandDestination(spec, context_);
            // One value is the file itself; with more, the first is the joined target and the rest are copied.
            const int first = FieldOf(font, 2).empty() ? 1 : 2;
            for (int value = first;; ++value) {
                const std::string file = FieldOf(font, value);
                if (file.empty())
                    break;
                CopyFileRecord record;
                record.fileName = file;
                record.sourceDirectory = FieldOf(line, 1);
                record.destinationDirectory = directory;
                record.flags = 1;
                queued += AddCopyFileRecord(list, std::move(record)) ? 1 : 0;
            }
            fonts_.push_back({directory, font});
        }
    return queued;
}

bool InstallScriptFonts(const CFontInstallList& fonts)
{
    for (const auto& font : fonts.fonts()) {
        const std::string file(GetPathFileName(FieldOf(font.field, 1)));
        if (!FieldOf(font.field, 2).empty() && !CombineFontFiles(font.field, font.directory, file))
            continue;
        AddFontResourceA(FieldOf(font.field, 0), font.directory, file);
    }
    return true;
}

bool CombineFontFiles(std::string_view font, std::string_view directory, std::string_view target)
{
    const std::string targetPath = CombinePath(directory, target);
    const win::HFILE joined = win::_lcreat(targetPath.c_str(), 0);
    if (joined == win::HFILE_ERROR)
        return false;
    std::vector<char> buffer(kTransferBuffer);
    bool complete = true;
    for (int value = 2; complete; ++value) {
        const std::string part = FieldOf(font, value);
        if (part.empty())
            break;
        const std::string partPath = CombinePath(directory, GetPathFileName(part));
        complete = appendFile(joined, partPath, buffer);
        if (complete)
            DeleteFileForced(partPath);
    }
    win::_lclose(joined);
    if (!complete)
        DeleteFileForced(targetPath);
    return complete;
}

bool AddFontResourceA(std::string_view face, std::string_view directory, std::string_view file)
{
    const std::string fontPath = CombinePath(directory, file);
    if (!IsWindows31(GetWindowsVersionFlags()))
        return win::AddFontResource(fontPath.c_str()) != 0;

    const std::string resourcePath = CombinePath(directory, resourceFileName(file));
    const std::string folder(directory);
    const std::string fileName(file);
    const bool added = (!FileExists(resourcePath) || win::DeleteFileA(resourcePath.c_str())) &&
                       win::CreateScalableFontResource(0, resourcePath.c_str(), fileName.c_str(), folder.c_str()) &&
                       win::AddFontResource(resourcePath.c_str()) != 0;
    if (added) {
        const std::string faceName(face);
        win::WriteProfileString("fonts", faceName.c_str(), resourcePath.c_str());
        return true;
    }
    DeleteFileForced(resourcePath);
    DeleteFileForced(fontPath);
    return false;
}

} // namespace setup
