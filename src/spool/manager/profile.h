// The access layer over jobdesk.ini (and the few win.ini sections the spool manager reads): every other part of the
// spool manager reaches its settings file through these calls, and they fix its formats. The journal writer edits
// [Devices] and [Drivers] in the same formats when no spool manager runs, and the raster engine's output channel reads
// [Ports], so a change here binds them too.
//
// jobdesk.ini is named without a folder and so lies in the Windows folder. Sections and keys are compared without
// case by the profile services. A missing file reads as an empty one.
#pragma once

#include "src/spool/manager/strings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jobdesk {

// ---------------------------------------------------------------------------------------------------------------
// jobdesk.ini and win.ini by section and key

// Every value is read whole, however long: a value cut short and written back would lose its tail.
std::string getManagerString(OwnString section, OwnString key, std::string_view defaultValue = {});
int getManagerInt(OwnString section, OwnString key, int defaultValue);
int getManagerIntByKey(OwnString section, std::string_view key, int defaultValue);
// An empty text deletes the key.
bool putManagerString(OwnString section, OwnString key, std::string_view text);
bool putManagerInt(OwnString section, OwnString key, int value);
bool putManagerIntByKey(OwnString section, std::string_view key, int value);
bool deleteManagerSection(OwnString section);

std::string getWinIniString(OwnString section, OwnString key, std::string_view defaultValue = {});

// One key of a section with its value, in the order of the file.
struct SectionEntry {
    std::string key;
    std::string value;
};
// The keys of a section of jobdesk.ini, or of win.ini when `fromWinIni`. The key names are listed with room for
// 16,384 characters, as the section can hold no more that anyone reads.
std::vector<SectionEntry> sectionEntries(OwnString section, bool fromWinIni);

// The non-empty pieces of a list such as "INKDRV,LPT1:,LPT2:".
std::vector<std::string_view> splitList(std::string_view list, char separator = ',');

// ---------------------------------------------------------------------------------------------------------------
// A queue's own section: the device name, ", " and the port name as the queue holds it

std::string queueSectionName(std::string_view device, std::string_view port);
std::string getQueueString(std::string_view device, std::string_view port, OwnString key,
                           std::string_view defaultValue = {});
int getQueueInt(std::string_view device, std::string_view port, OwnString key, int defaultValue);
// An empty text deletes the key.
bool putQueueString(std::string_view device, std::string_view port, OwnString key, std::string_view text);
bool putQueueInt(std::string_view device, std::string_view port, OwnString key, int value);
bool deleteQueueSection(std::string_view device, std::string_view port);

// The queue's remembered job ids, in list order, from Jobs1 to Jobs4; an id of 0 or a text that is no id is skipped.
std::vector<std::uint16_t> readQueueJobList(std::string_view device, std::string_view port);
// Writes up to 64 ids into each of Jobs1..Jobs4 (256 at most); a key left without ids is deleted.
bool saveQueueJobList(std::string_view device, std::string_view port, std::span<const std::uint16_t> ids);
inline constexpr std::size_t kIdsPerJobKey = 64;
inline constexpr std::size_t kJobKeys = 4;
inline constexpr std::size_t kMostRememberedJobs = kIdsPerJobKey * kJobKeys;

// A job remembered between runs: the four keys "J" + four hex digits of its id + A (document), B (journal path),
// C (priority, remote flag, file flag) and D (a reserved 0, keep flag).
struct KeptJob {
    std::uint16_t priority = 0;
    std::string document; // at most kMostDocumentCharacters
    std::string journalPath;
    bool remote = false;
    bool toFile = false;
    bool keep = false;
    friend bool operator==(const KeptJob&, const KeptJob&) = default;
};
inline constexpr std::size_t kMostDocumentCharacters = 127;

std::string keptJobKey(std::uint16_t id, char letter);
// The job when B, C and D hold text and C three numbers, D two. A nameless document is legal; a longer one is cut.
std::optional<KeptJob> readKeptJob(std::string_view device, std::string_view port, std::uint16_t id);
// Writes A to D, stopping at the first write that fails (false). A job without a journal path deletes the four keys.
// Line breaks in the document become blanks, so that a name can never forge a key of its own.
bool writeKeptJob(std::string_view device, std::string_view port, std::uint16_t id, const KeptJob& job);
bool deleteKeptJob(std::string_view device, std::string_view port, std::uint16_t id);

// ---------------------------------------------------------------------------------------------------------------
// [Devices]: device name = driver base name, then ",port" for each port that has a queue

// Appends ",port" unless the port is listed already (without regard to case).
bool addDevicePort(std::string_view device, std::string_view driver, std::string_view port);
// Removes the first port entry that equals `port` character for character; with no port left the key goes.
bool removeDevicePort(std::string_view device, std::string_view port);

// [Ports]: a port marked 1 prints through the Windows print spooler; the spool manager takes no other value as a mark.
bool getPortSpoolerFlag(std::string_view port);
bool putPortSpoolerFlag(std::string_view port, bool throughSpooler);

// [Drivers]: the cached answer of the driver family test; none when the driver was never tested.
std::optional<bool> getDriverFamilyAnswer(std::string_view driver);
bool putDriverFamilyAnswer(std::string_view driver, bool ofThisFamily);

} // namespace jobdesk
