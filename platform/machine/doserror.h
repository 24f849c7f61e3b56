// The error codes of the PC's storage, as DOS reports them (and Windows after it, with the same numbers).
#pragma once

#include "platform/win/types.h"

namespace win::machine {

enum class DosError : WORD {
    None = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    NotEnoughMemory = 8,
    InvalidDrive = 15,
    CurrentDirectory = 16, // the current directory cannot be removed
    NotSameDevice = 17,
    NoMoreFiles = 18,
    WriteProtected = 19,
    NotReady = 21,
    WriteFault = 29,
    ReadFault = 30,
    SharingViolation = 32,
    LockViolation = 33,
    DiskFull = 39,
    FileExists = 80,
    InvalidParameter = 87,
    InvalidName = 123,
    DirectoryNotEmpty = 145,
    AlreadyExists = 183,
};

} // namespace win::machine
