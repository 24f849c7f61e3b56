// LZEXPAND of the simulated PC: files of the installation disks, read as they were before they were compressed.
//
// A compressed file lies on the disk under its name with the last character replaced by '_' ("INKDRV.DR_"); opening
// the real name finds it. Reading a file that is not compressed reads it as it is.
#pragma once

#include "platform/kernel/files.h"
#include "platform/win/types.h"

namespace win {

enum LzError : INT {
    LZERROR_BADINHANDLE = -1,
    LZERROR_BADOUTHANDLE = -2,
    LZERROR_READ = -3,
    LZERROR_WRITE = -4,
    LZERROR_GLOBALLOC = -5,
    LZERROR_GLOBLOCK = -6,
    LZERROR_BADVALUE = -7,
    LZERROR_UNKNOWNALG = -8,
};

// Opens a file, or the compressed file of that name. With OF_EXIST the file is closed again and the result says only
// whether it was found. Otherwise the result is a handle for LZRead, or a negative error.
HFILE LZOpenFile(const char* fileName, OFSTRUCT* info, UINT style);
// A handle for LZRead over a file opened with the file services: the file itself when it is not compressed.
HFILE LZInit(HFILE file);
INT LZRead(HFILE file, void* buffer, INT count);
LONG LZSeek(HFILE file, LONG offset, INT origin);
void LZClose(HFILE file);
// Copies the expanded bytes of one file into another; the number of bytes written, or a negative error.
LONG LZCopy(HFILE source, HFILE destination);
LONG CopyLZFile(HFILE source, HFILE destination);
// The name a compressed file had before it was compressed; 1, or a negative error.
INT GetExpandedName(const char* source, char* buffer);

// The name under which the disks keep the compressed form of a file.
std::string compressedNameOf(std::string_view fileName);

} // namespace win
