// The private Documents folder: where the setup file lands, HOME pointing at
// it while it lives, and nothing left of it afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/platform/PrivateDocuments.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// HOME as the test found it, put back when the test ends.
class PrivateDocumentsTest : public ::testing::Test {
  protected:
    // HOME is saved together with whether it existed at all, because restoring an unset variable
    // differs from setting it to an empty string.
    void SetUp() override {
        const char* home = std::getenv("HOME");
        hadHome = home != nullptr;
        savedHome = home ? home : "";
        std::ofstream(source) << "<XmlState name=\"AdvancedOutput\"/>\n";
    }
    // HOME is restored even when a test stopped partway or when create left HOME pointing
    // elsewhere.
    void TearDown() override {
        if (hadHome)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
    }
    bool hadHome = false;
    std::string savedHome;
    testsupport::ScratchFolder scratch{"pyrovane-private-documents"};
    fs::path source = scratch.path() / "source.xml";
};

TEST_F(PrivateDocumentsTest, HoldsTheSetupWhereThePluginLooksAndGoesAway) {
    std::string home;
    {
        // The inner block ends the object's life before the check below that its folder has been
        // removed.
        host::PrivateDocuments documents;
        std::string error;
        ASSERT_TRUE(documents.create(source.string(), &error)) << error;
        home = documents.home();
        // While the object lives, HOME points at its private folder rather than at the one the
        // test started with.
        EXPECT_EQ(std::string(std::getenv("HOME")), home);
        EXPECT_NE(home, savedHome);
        const fs::path setup =
            fs::path(home) / "Documents" / "Resolume Arena" / "Preferences" / "AdvancedOutput.xml";
        EXPECT_EQ(documents.setupPath(), setup.string());
        // The copied setup file must match the source written in SetUp byte for byte.
        std::ifstream in(setup);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  "<XmlState name=\"AdvancedOutput\"/>\n");
    }
    EXPECT_FALSE(fs::exists(home));
}

TEST_F(PrivateDocumentsTest, AFileThatIsNotThereIsRefused) {
    // A path that does not exist and a folder are both refused, the error names the path, home
    // stays empty and HOME is left untouched.
    for (const fs::path& bad : {fs::path("/nonexistent/setup.xml"), scratch.path()}) {
        host::PrivateDocuments documents;
        std::string error;
        EXPECT_FALSE(documents.create(bad.string(), &error)) << bad;
        EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
        EXPECT_TRUE(documents.home().empty());
        // Reading an unset HOME as an empty string lets this comparison also cover the case where
        // HOME was missing at the start.
        EXPECT_EQ(std::getenv("HOME") ? std::string(std::getenv("HOME")) : "", savedHome);
    }
}

}  // namespace
