// One poll of the watcher's file cache against real files: which candidates
// enter it, when a file is read and parsed again, and when a poll counts as a
// change worth publishing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/SetupCache.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const char* const kSetupXml =
    "<XmlState name=\"AdvancedOutput\"><ScreenSetup name=\"ScreenSetup\">"
    "<CurrentCompositionTextureSize width=\"640\" height=\"360\"/>"
    "<screens><Screen name=\"Screen 1\"><layers><Slice uniqueId=\"1\">"
    "<InputRect><v x=\"0\" y=\"0\"/><v x=\"100\" y=\"0\"/><v x=\"100\" y=\"50\"/>"
    "<v x=\"0\" y=\"50\"/></InputRect></Slice></layers></Screen></screens>"
    "</ScreenSetup></XmlState>";

class SliceSourceCacheTest : public ::testing::Test {
  protected:
    std::string path(const char* name) const { return (root / name).string(); }

    void write(const char* name, const std::string& bytes, int64_t seconds) const {
        {
            std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
            out << bytes;
            ASSERT_TRUE(out.good()) << name;
        }
        setTime(name, seconds);
    }

    // A file of the given size that takes no disk space: all zero bytes.
    void writeSparse(const char* name, off_t size, int64_t seconds) const {
        const int fd = open(path(name).c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(ftruncate(fd, size), 0) << name;
        close(fd);
        setTime(name, seconds);
    }

    void setTime(const char* name, int64_t seconds) const {
        const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                   {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0) << name;
    }

    std::vector<tolix::SetupCandidate> candidates(const std::vector<const char*>& names) const {
        std::vector<tolix::SetupCandidate> list;
        for (const char* name : names)
            list.push_back({path(name), std::string(name) == "live.xml"});
        return list;
    }

    testsupport::ScratchFolder scratch{"setupcache"};
    fs::path root = scratch.path();
};

TEST_F(SliceSourceCacheTest, SizeLimitAndUnusableFilesKeepCandidatesOut) {
    write("live.xml", kSetupXml, 1000);
    writeSparse("limit.xml", tolix::kMaxSetupFileBytes, 1001);
    writeSparse("over.xml", tolix::kMaxSetupFileBytes + 1, 1002);
    write("empty.xml", "", 1003);
    fs::create_directory(root / "folder.xml");
    const auto list =
        candidates({"live.xml", "limit.xml", "over.xml", "empty.xml", "missing.xml", "folder.xml"});

    tolix::SetupCache cache;
    ASSERT_TRUE(tolix::refreshSetupCache(cache, list));
    std::vector<std::string> keys;
    for (const auto& [key, file] : cache)
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{path("folder.xml"), path("limit.xml"), path("live.xml")}));

    // A file of exactly the limit is read and parsed; it is not a setup.
    const tolix::CachedFile& limit = cache.at(path("limit.xml"));
    ASSERT_NE(limit.setup, nullptr);
    EXPECT_EQ(limit.size, tolix::kMaxSetupFileBytes);
    EXPECT_TRUE(limit.setup->slices.empty());
    EXPECT_EQ(cache.at(path("folder.xml")).setup, nullptr) << "a folder cannot be read";

    const tolix::CachedFile& live = cache.at(path("live.xml"));
    ASSERT_NE(live.setup, nullptr);
    EXPECT_EQ(live.setup->name, "live");
    EXPECT_EQ(live.setup->path, path("live.xml"));
    EXPECT_TRUE(live.setup->fromPreferences);
    EXPECT_EQ(live.setup->modified, 1000);
    EXPECT_EQ(live.setup->slices.size(), 1u);

    const auto published = tolix::newestFirst(cache);
    ASSERT_EQ(published.size(), 1u) << "only setups with slices are offered";
    EXPECT_EQ(published[0], live.setup);
}

TEST_F(SliceSourceCacheTest, OnlyChangedFilesAreReadAgain) {
    write("live.xml", kSetupXml, 2000);
    write("preset.xml", kSetupXml, 2000);
    fs::create_directory(root / "folder.xml");
    const auto list = candidates({"live.xml", "preset.xml", "folder.xml"});
    tolix::SetupCache cache;
    ASSERT_TRUE(tolix::refreshSetupCache(cache, list));
    const auto liveSetup = cache.at(path("live.xml")).setup;
    const auto presetSetup = cache.at(path("preset.xml")).setup;

    // Nothing moved: no change, the same parsed setups, the folder not tried again.
    EXPECT_FALSE(tolix::refreshSetupCache(cache, list));
    EXPECT_EQ(cache.at(path("live.xml")).setup, liveSetup);
    EXPECT_EQ(cache.at(path("preset.xml")).setup, presetSetup);

    // A touched file is parsed again, to the same hash; the other one is kept.
    setTime("preset.xml", 2005);
    EXPECT_TRUE(tolix::refreshSetupCache(cache, list));
    EXPECT_NE(cache.at(path("preset.xml")).setup, presetSetup);
    EXPECT_EQ(cache.at(path("preset.xml")).setup->hash, presetSetup->hash);
    EXPECT_EQ(cache.at(path("preset.xml")).setup->modified, 2005);
    EXPECT_EQ(cache.at(path("live.xml")).setup, liveSetup);

    // A file that goes away (here: grows past the limit) is a change.
    writeSparse("preset.xml", tolix::kMaxSetupFileBytes + 1, 2010);
    EXPECT_TRUE(tolix::refreshSetupCache(cache, list));
    EXPECT_EQ(cache.count(path("preset.xml")), 0u);
    EXPECT_EQ(tolix::newestFirst(cache).size(), 1u);
}

}  // namespace
