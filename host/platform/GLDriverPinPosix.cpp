// The loaded modules come from dl_iterate_phdr; dlopen with RTLD_NOLOAD and
// RTLD_NODELETE only marks one that is already there.
#include "host/platform/GLDriverPin.h"

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include <cstring>

namespace host {

#ifdef __linux__

namespace {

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
    if (info->dlpi_name && *info->dlpi_name && isDriverModule(info->dlpi_name))
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
    return 0;
}

}  // namespace

std::vector<std::string> keepGLDriverLoaded() {
    std::vector<std::string> paths;
    dl_iterate_phdr(collect, &paths);
    // The reference each call takes is kept on purpose.
    for (const std::string& path : paths)
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    return paths;
}

#else

std::vector<std::string> keepGLDriverLoaded() {
    return {};
}

#endif

}  // namespace host
