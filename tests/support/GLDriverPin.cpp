/*
 * Walks the loaded modules with dl_iterate_phdr, keeps those whose path contains a driver-stack
 * name, and reopens each with RTLD_NOLOAD and RTLD_NODELETE so it stays mapped until exit.
 * RTLD_NOLOAD loads nothing new, so a module not yet loaded at the call is not pinned.
 */
#include "tests/support/GLDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace testsupport {

namespace {

// A substring match anywhere in the path, so names with a directory or a version suffix match too.
bool isDriverModule(const char* path) {
    static const char* const kParts[] = {"_dri.so",    "libGLX_mesa", "libEGL_mesa",
                                         "libgallium", "libglapi",    "libLLVM"};
    for (const char* part : kParts) {
        if (std::strstr(path, part))
            return true;
    }
    return false;
}

int collect(dl_phdr_info* info, size_t, void* data) {
    // The main program comes with an empty name and is skipped.
    if (info->dlpi_name && *info->dlpi_name && isDriverModule(info->dlpi_name))
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
    // Zero keeps the walk going over every module.
    return 0;
}

}  // namespace

std::vector<std::string> pinGLDriverModules() {
    std::vector<std::string> paths;
    dl_iterate_phdr(collect, &paths);
    for (const std::string& path : paths) {
        // Already loaded: this only adds the mark; the handle's reference is
        // kept on purpose.
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return paths;
}

}  // namespace testsupport
