#include "tests/pipeline/PipelineGLTest.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "host/instance/LogCapture.h"
#include "setup/SliceSource.h"

namespace pipeline {

namespace {

namespace fs = std::filesystem;

std::string& homeFolder() {
    static std::string folder;
    return folder;
}

class TemporaryHome : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pyrovane-pipeline-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "no temporary folder under " << pattern;
        homeFolder() = pattern;
        fs::create_directories(fs::path(pattern) / "Documents");
        // The process has one watcher, and the first handle names its folder:
        // this one comes before any effect instance, so every instance reads
        // the test's folder and never the user's.
        watcherHandle = std::make_unique<tolix::SliceSource>(testDocumentsFolder());
        SetLogCallback(&host::LogCapture::callback);
        ASSERT_EQ(probe::callValue(FF_INITIALISE_V2, 0).UIntValue, FF_SUCCESS);
    }
    void TearDown() override {
        probe::callValue(FF_DEINITIALISE, 0);
        watcherHandle.reset();
        SetLogCallback(nullptr);
        // No instance is left, so the watcher no longer reads the folder.
        std::error_code ignored;
        fs::remove_all(homeFolder(), ignored);
    }

  private:
    std::unique_ptr<tolix::SliceSource> watcherHandle;
};

::testing::Environment* const temporaryHome =
    ::testing::AddGlobalTestEnvironment(new TemporaryHome());

}  // namespace

const std::string& testDocumentsFolder() {
    static const std::string folder = (fs::path(homeFolder()) / "Documents").string();
    return folder;
}

void PipelineGLTest::SetUp() {
    GLTest::SetUp();
    host::LogCapture::clear();
}

void PipelineGLTest::TearDown() {
    effect.deinstantiate();
    for (const std::string& line : host::LogCapture::take())
        ADD_FAILURE() << "the plugin logged: " << line;
}

}  // namespace pipeline
