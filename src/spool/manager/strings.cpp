/*
 * Keeps the spool manager's fixed strings in one constant table keyed by id. ownStrings() lends
 * the whole table as a span and ownString() searches the same table for a single id, so both give
 * the same texts.
 */
#include "src/spool/manager/strings.h"

#include <algorithm>

namespace jobdesk {

namespace {

// An id belongs here once: the lookup stops at the first row with that id, so a second row would
// never be reached by it.
constexpr OwnStringText kOwnStrings[] = {
    {OwnString::ResourceLibrary, "resbank.dll"},
    {OwnString::JournalWriter, "spoolrec.dll"},
    {OwnString::Despooler, "drainer.exe"},
    {OwnString::ProfileFile, "jobdesk.ini"},
    {OwnString::WinIniDevices, "devices"},
    {OwnString::WinIniWindows, "windows"},
    {OwnString::WinIniDevice, "device"},
    {OwnString::SpoolingExtension, ".~nl"},
    {OwnString::JournalExtension, ".jnl"},
    {OwnString::HelpFile, "jobhelp.hlp"},
    {OwnString::SetupSection, "Setup"},
    {OwnString::ShowKey, "Show"},
    {OwnString::DefaultDirKey, "Default Dir"},
    {OwnString::WindowStateKey, "Window State"},
    {OwnString::WindowFontKey, "Window Font"},
    {OwnString::UpdateTimerKey, "Update Timer"},
    {OwnString::RemoteTimerKey, "Remote Timer"},
    {OwnString::DevicesSection, "Devices"},
    {OwnString::DriversSection, "Drivers"},
    {OwnString::PortsSection, "Ports"},
    {OwnString::SpoolDirKey, "Spool Dir"},
    {OwnString::RemoteDirKey, "Remote Dir"},
    {OwnString::StatusKey, "Status"},
    {OwnString::DespoolRemoteKey, "Despool Remote"},
    {OwnString::Jobs1Key, "Jobs1"},
    {OwnString::Jobs2Key, "Jobs2"},
    {OwnString::Jobs3Key, "Jobs3"},
    {OwnString::Jobs4Key, "Jobs4"},
    {OwnString::TempVariable, "TEMP"},
    {OwnString::IntlSection, "intl"},
    {OwnString::TimeModeKey, "iTime"},
    {OwnString::TimeSeparatorKey, "sTime"},
    {OwnString::MorningKey, "s1159"},
    {OwnString::AfternoonKey, "s2359"},
    {OwnString::HourZeroKey, "iTLZero"},
    {OwnString::ShortDateKey, "sShortDate"},
};

} // namespace

std::span<const OwnStringText> ownStrings()
{
    return kOwnStrings;
}

std::string_view ownString(OwnString id)
{
    // The rows are compared one by one on their id member, so the result does not depend on their
    // order. An id without a row, such as the unused number 1105, reaches the end and gives an
    // empty view.
    const auto found = std::ranges::find(kOwnStrings, id, &OwnStringText::id);
    return found == std::end(kOwnStrings) ? std::string_view() : found->text;
}

} // namespace jobdesk
