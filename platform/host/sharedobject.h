// Loading and unloading a module's code: a shared object of the host, opened from the file on the PC's disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

class SharedObject {
public:
    // Opens the file itself; the host shares one copy of its code and data for every open of the same file.
    static std::optional<SharedObject> open(const std::filesystem::path& file, std::string* error = nullptr);
    // Opens a private copy of the file, so that this copy has data of its own. The copy is removed from the host's
    // disk at once; it lives on only in memory.
    static std::optional<SharedObject> openPrivateCopy(const std::filesystem::path& file, std::string* error = nullptr);

    SharedObject(SharedObject&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    SharedObject& operator=(SharedObject&& other) noexcept;
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    ~SharedObject(); // unloads the code

    void* symbol(const char* name) const;

private:
    explicit SharedObject(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

} // namespace host
