// A fresh, empty folder of a test's own under the temporary folder, removed
// with everything in it when the object goes. The name is `stem` with a
// unique ending (mkdtemp), so tests running at the same time, in one process
// or in several, never share a folder, and nothing is left of an earlier run.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& stem = "pyrovane-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        // No folder, no test: stop here rather than write somewhere else.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A path inside the folder, as text.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport
