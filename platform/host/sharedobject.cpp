#include "platform/host/sharedobject.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

namespace host {

std::optional<SharedObject> SharedObject::open(const std::filesystem::path& file, std::string* error)
{
    // Bound at once, so that a missing symbol fails the load rather than a later call; kept local, so that
    // another module of the same soname (a program's other instance) never lends it its symbols.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = dlerror();
        return std::nullopt;
    }
    return SharedObject(handle);
}

std::optional<SharedObject> SharedObject::openPrivateCopy(const std::filesystem::path& file, std::string* error)
{
    static std::atomic<unsigned> copies{0};
    const auto copy =
        std::filesystem::temp_directory_path() /
        ("corvex-" + std::to_string(getpid()) + "-" + std::to_string(copies++) + "-" + file.filename().string());
    std::error_code failure;
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing, failure);
    if (failure) {
        if (error)
            *error = failure.message();
        return std::nullopt;
    }
    auto loaded = open(copy, error);
    std::filesystem::remove(copy, failure);
    return loaded;
}

SharedObject& SharedObject::operator=(SharedObject&& other) noexcept
{
    if (this != &other) {
        if (handle_)
            dlclose(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

SharedObject::~SharedObject()
{
    if (handle_)
        dlclose(handle_);
}

void* SharedObject::symbol(const char* name) const
{
    return dlsym(handle_, name);
}

} // namespace host
