// pyrovane-setup parse FILE [--json]: what the plugin's parser makes of one
// Advanced Output file, exactly as the watcher would publish it.
#include <cstdio>
#include <string>

#include "setup/FileAccess.h"
#include "setup/SetupCache.h"
#include "setup/SetupCandidate.h"
#include "setup/SetupParser.h"
#include "setup/tool/SetupCommands.h"
#include "setup/tool/SetupPrinting.h"

namespace setuptool {

namespace {

// The watcher skips files above its limit; the tool still parses them, and says so.
constexpr uint64_t kToolLimit = 1024ull * 1024 * 1024;

}  // namespace

int runParse(const ParseOptions& options) {
    const char* path = options.path.c_str();
    std::string bytes;
    if (!tolix::readFile(path, bytes, kToolLimit)) {
        std::fprintf(stderr, "parse: cannot read '%s'\n", path);
        return 1;
    }
    auto setup = tolix::parseSetup(bytes, tolix::setupNameFromPath(path));
    setup->path = path;
    int64_t modified = 0;
    int64_t size = 0;
    if (tolix::statFile(path, modified, size))
        setup->modified = modified;

    if (options.json) {
        std::fputs(jsonText(setupJson(*setup)).c_str(), stdout);
    } else {
        std::fputs(setupText(*setup).c_str(), stdout);
        if (bytes.empty()) {
            std::fputs("  note: the file is empty; the plugin skips it\n", stdout);
        } else if (bytes.size() > static_cast<uint64_t>(tolix::kMaxSetupFileBytes)) {
            std::fputs("  note: the file is larger than 64 MiB; the plugin skips it\n", stdout);
        } else if (setup->slices.empty()) {
            std::fputs("  note: no usable slice; the plugin never picks this setup\n", stdout);
        }
    }
    return 0;
}

}  // namespace setuptool
