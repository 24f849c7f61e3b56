// The profile services: win.ini and private .ini files, read and written as real files of the PC.
//
// Every write reads the file as it is on the disk now, changes the lines concerned and replaces the file as one step,
// so that another program (or the installer parsing win.ini itself) sees it current at once and a killed process never
// leaves half a file. Untouched lines keep every byte. A file named without a folder lies in the Windows folder.
#pragma once

#include "platform/win/types.h"

namespace win {

// A null section lists the section names, a null key the keys of the section: names ended by zeros, a second zero
// after the last. The result is the count of characters copied, without the final zero.
INT GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, INT size);
UINT GetProfileInt(const char* section, const char* key, INT defaultValue);
// A null value deletes the key, a null key the whole section; all three null (a flush) changes nothing.
BOOL WriteProfileString(const char* section, const char* key, const char* value);
INT GetProfileSection(const char* section, char* buffer, INT size);
BOOL WriteProfileSection(const char* section, const char* entries);

INT GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, INT size,
                            const char* fileName);
UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);
// The section's lines as "key=value" strings, each ended by a zero, a second zero after the last.
INT GetPrivateProfileSection(const char* section, char* buffer, INT size, const char* fileName);
BOOL WritePrivateProfileSection(const char* section, const char* entries, const char* fileName);
INT GetPrivateProfileSectionNames(char* buffer, INT size, const char* fileName);

} // namespace win
