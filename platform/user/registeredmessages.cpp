// Messages that programs agree on by name: each name gets one number from 0xC000 up, the same for every task.
#include "platform/user/user.h"

#include <map>
#include <string>

namespace win {

UINT RegisterWindowMessage(const char* name)
{
    if (!name || !*name)
        return 0;
    static std::map<std::string, UINT> numbers;
    std::string key(name);
    for (char& c : key)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto [at, added] = numbers.emplace(key, UINT(0xC000 + numbers.size()));
    return at->second;
}

} // namespace win
