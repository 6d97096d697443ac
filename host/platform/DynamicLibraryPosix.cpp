// DynamicLibrary on POSIX: dlopen with every symbol bound at load, kept local.
#include <dlfcn.h>

#include "host/platform/DynamicLibrary.h"

namespace host {

bool DynamicLibrary::open(const std::string& path, std::string* error) {
    close();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        if (error)
            *error = "cannot load " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    return true;
}

void* DynamicLibrary::symbol(const char* name) const {
    return handle_ && name ? dlsym(handle_, name) : nullptr;
}

void DynamicLibrary::close() {
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace host
