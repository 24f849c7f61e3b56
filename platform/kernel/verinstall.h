// VER's install services: where a file should go, and the version-aware install of one file from an installation
// disk into its folder.
//
// VerInstallFile expands (or copies) the source through LZEXPAND into a temporary file beside the destination, gives
// it the source's date and time (never its read-only mark, which a CD-ROM sets on every file), compares its version
// block with the installed file's, and only then puts it in place. Every outcome is a set of VIF_ bits: a caller sees
// why a file was not installed and whether the temporary file is still there for a second, forced call.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <string_view>

namespace win {

// VerFindFile's flags and result bits.
enum VerFindFlag : UINT {
    VFFF_ISSHAREDFILE = 0x0001, // the file belongs in the system folder
};
enum VerFindResult : UINT {
    VFF_CURNEDEST = 0x0001,   // an installed copy lies elsewhere than where the file should go
    VFF_FILEINUSE = 0x0002,   // the installed copy is open or loaded
    VFF_BUFFTOOSMALL = 0x0004 // a folder did not fit its buffer
};

// VerInstallFile's flags.
enum VerInstallFlag : UINT {
    VIFF_FORCEINSTALL = 0x0001,  // install even when the versions say not to
    VIFF_DONTDELETEOLD = 0x0002, // leave the copy in the current folder when it is not the destination
};

// VerInstallFile's result bits; 0 means the file is installed.
enum VerInstallResult : DWORD {
    VIF_TEMPFILE = 0x00000001, // the temporary file is left in the destination folder
    VIF_MISMATCH = 0x00000002, // one of the four differences below
    VIF_SRCOLD = 0x00000004,
    VIF_DIFFLANG = 0x00000008,
    VIF_DIFFCODEPG = 0x00000010,
    VIF_DIFFTYPE = 0x00000020,
    VIF_WRITEPROT = 0x00000040, // the installed file or the disk is write-protected
    VIF_FILEINUSE = 0x00000080,
    VIF_OUTOFSPACE = 0x00000100,
    VIF_ACCESSVIOLATION = 0x00000200,
    VIF_SHARINGVIOLATION = 0x00000400,
    VIF_CANNOTCREATE = 0x00000800, // the temporary file could not be created or written
    VIF_CANNOTDELETE = 0x00001000, // the installed file could not be replaced
    VIF_CANNOTRENAME = 0x00002000, // the temporary file could not take the destination name
    VIF_CANNOTDELETECUR = 0x00004000,
    VIF_OUTOFMEMORY = 0x00008000,
    VIF_CANNOTREADSRC = 0x00010000, // missing, unreadable or a damaged compressed file
    VIF_CANNOTREADDST = 0x00020000,
    VIF_BUFFTOOSMALL = 0x00040000, // the temporary name did not fit its buffer
};

// Where a file should be installed: the system folder for a shared file, else the application's folder; and where a
// copy is installed now (the destination, the Windows or system folder, or the application folder, first found).
// Without an installed copy `curDir` receives an empty text. Each size is the buffer's on entry and the length needed
// with the terminating zero on return.
UINT VerFindFile(UINT flags, std::string_view fileName, std::string_view winDir, std::string_view appDir, char* curDir,
                 UINT* curDirLen, char* destDir, UINT* destDirLen);

// Installs `srcDir\srcFileName` (or its compressed form) as `destDir\destFileName`. `curDir`, when not empty, is the
// folder of the copy installed now (VerFindFile's answer); versions are compared with that copy. `tmpFile` receives
// the temporary file's name (in `destDir`) whenever VIF_TEMPFILE is returned; `tmpFileLen` is the buffer's size on
// entry and the length needed on return. A forced second call with that temporary name as the source and the
// destination folder as the source folder moves the temporary file into place.
DWORD VerInstallFile(UINT flags, std::string_view srcFileName, std::string_view destFileName, std::string_view srcDir,
                     std::string_view destDir, std::string_view curDir, char* tmpFile, UINT* tmpFileLen);

// The 32-bit form, the same service.
DWORD VerInstallFileA(DWORD flags, std::string_view srcFileName, std::string_view destFileName, std::string_view srcDir,
                      std::string_view destDir, std::string_view curDir, char* tmpFile, UINT* tmpFileLen);

inline constexpr Export<8, "VERFINDFILE",
                        UINT(UINT, std::string_view, std::string_view, std::string_view, char*, UINT*, char*, UINT*)>
    VER_VERFINDFILE;
inline constexpr Export<9, "VERINSTALLFILE",
                        DWORD(UINT, std::string_view, std::string_view, std::string_view, std::string_view,
                              std::string_view, char*, UINT*)>
    VER_VERINSTALLFILE;

} // namespace win
