// Run-time class records and message maps.
#include "platform/appframe/appframe.h"

#include <map>
#include <string>

namespace appframe {

namespace {

// Finds class records by name and message handlers by message. Both IsDerivedFrom and
// FindMessageEntry start at the object's own class and follow the base pointers until a null one,
// so an entry of a derived class hides the same entry in its base. The name table is created at
// its first use, so records can be registered even while static objects are being initialised.
std::map<std::string, const CRuntimeClass*, std::less<>>& registeredClasses()
{
    static std::map<std::string, const CRuntimeClass*, std::less<>> classes;
    return classes;
}

} // namespace

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* record = this; record; record = record->baseClass)
        if (record == base)
            return true;
    return false;
}

void RegisterRuntimeClass(const CRuntimeClass* record)
{
    // Only the pointer is kept, so the record must outlive the table; a second record of the same
    // name replaces the first.
    if (record)
        registeredClasses()[record->className] = record;
}

const CRuntimeClass* FindRuntimeClass(std::string_view name)
{
    const auto& classes = registeredClasses();
    const auto found = classes.find(name);
    return found == classes.end() ? nullptr : found->second;
}

const CRuntimeClass CObject::runtimeClassRecord{"CObject", nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &runtimeClassRecord;
}

bool CObject::IsKindOf(const CRuntimeClass* record) const
{
    return GetRuntimeClass()->IsDerivedFrom(record);
}

APPFRAME_IMPLEMENT_RUNTIME_CLASS(CCmdTarget, CObject)

const MessageMap* CCmdTarget::ThisMessageMap()
{
    // The table holds just its end marker, an entry without a call, at which FindMessageEntry
    // stops.
    static const MessageMapEntry none[] = {MessageMapEntry{}};
    static const MessageMap map{nullptr, none};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const
{
    return ThisMessageMap();
}

const MessageMapEntry* CCmdTarget::FindMessageEntry(UINT message, WPARAM wParam, LPARAM lParam) const
{
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry* entry = map->entries; entry->call; ++entry) {
            if (entry->message != message)
                continue;
            // A command must also match the control id in wParam and the notification code in the
            // high word of lParam.
            if (message == win::WM_COMMAND && (entry->id != wParam || entry->code != win::HIWORD(win::DWORD(lParam))))
                continue;
            return entry;
        }
    }
    return nullptr;
}

} // namespace appframe
