// Version resources: the version block of a module or data file, and the services that read it from a file's bytes
// without loading the file, under whatever name the file has now (an installer reads X.001 before renaming it).
//
// The block has the 16-bit layout: each node is a 16-bit total size, a 16-bit value size, a zero-terminated key
// padded to 4 bytes, the value padded to 4 bytes, and the child nodes. The root "VS_VERSION_INFO" holds the fixed
// information; "StringFileInfo" holds one table of texts per language and code page; "VarFileInfo" the translation.
#pragma once

#include "platform/kernel/exports.h"
#include "platform/win/types.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VOS_DOS_WINDOWS16 = 0x00010001;
inline constexpr DWORD VFT_UNKNOWN = 0;
inline constexpr DWORD VFT_APP = 1;
inline constexpr DWORD VFT_DLL = 2;
inline constexpr DWORD VFT_DRV = 3;
inline constexpr DWORD VFT2_DRV_PRINTER = 1;

#pragma pack(push, 1)
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);
#pragma pack(pop)

using FourPartVersion = std::array<WORD, 4>; // 2.1.0.0 is {2, 1, 0, 0}

struct VersionInfo {
    FourPartVersion fileVersion{1, 0, 0, 0};
    FourPartVersion productVersion{1, 0, 0, 0};
    DWORD fileFlags = 0;
    DWORD fileOS = VOS_DOS_WINDOWS16;
    DWORD fileType = VFT_UNKNOWN;
    DWORD fileSubtype = 0;
    WORD language = 0x0809; // the string table is named by these two, "080904E4"
    WORD codePage = 0x04E4;
    std::vector<std::pair<std::string, std::string>> strings; // CompanyName, FileVersion, ... in this order
};

// The version block's bytes.
std::vector<BYTE> encodeVersion(const VersionInfo& info);

// The version of a module built with only a version number: file and product version, and the file's own name.
VersionInfo defaultVersion(FourPartVersion version, std::string_view fileName, DWORD fileType);

// Appends a version block to a file that has none (a data file), or replaces the block of one that has a block with
// only resources. A test fixture stamps data files so; the build stamps the package's own. False on a host error.
bool stampVersion(const std::string& hostPath, const VersionInfo& info);

// The version services, on a DOS path of the PC. A file without a version block gives size 0.
DWORD GetFileVersionInfoSize(std::string_view fileName, DWORD* handle);
BOOL GetFileVersionInfo(std::string_view fileName, DWORD handle, DWORD length, void* data);

// Looks up "\" (the fixed information), "\VarFileInfo\Translation" or "\StringFileInfo\080904E4\CompanyName" in a
// block that GetFileVersionInfo filled; keys are compared without case. The answer points into the block.
BOOL VerQueryValue(const void* block, std::string_view subBlock, const void** value, UINT* length);

inline constexpr Export<2, "GETFILEVERSIONINFOSIZE", DWORD(std::string_view, DWORD*)> VER_GETFILEVERSIONINFOSIZE;
inline constexpr Export<3, "GETFILEVERSIONINFO", BOOL(std::string_view, DWORD, DWORD, void*)> VER_GETFILEVERSIONINFO;
inline constexpr Export<11, "VERQUERYVALUE", BOOL(const void*, std::string_view, const void**, UINT*)>
    VER_VERQUERYVALUE;

} // namespace win
