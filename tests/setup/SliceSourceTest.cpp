// The screen-setup watcher with real files and its real thread. The watcher
// is process-wide and lives forever, so every test here hands it the same
// temporary Documents folder, clears the host folders under it, and waits
// with a deadline for the watcher to publish what it wrote. File times are set explicitly to order
// setups.
#include "setup/SliceSource.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "setup/SliceWatcher.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a slow sanitizer build, far above the one-second poll.
constexpr auto kDeadline = 10s;

// Builds a setup file with one screen holding one 100 by 50 slice named sliceName, at the given
// composition size. The text is cut at 1023 characters, so sliceName must stay short.
std::string setupXml(int width, int height, const char* sliceName) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                  "<XmlState name=\"AdvancedOutput\">\n"
                  "<ScreenSetup name=\"ScreenSetup\">\n"
                  "<CurrentCompositionTextureSize width=\"%d\" height=\"%d\"/>\n"
                  "<screens><Screen name=\"Screen 1\"><layers>\n"
                  "<Slice uniqueId=\"1\">\n"
                  "<Params name=\"Common\"><Param name=\"Name\" value=\"%s\"/></Params>\n"
                  "<InputRect><v x=\"0\" y=\"0\"/><v x=\"100\" y=\"0\"/>"
                  "<v x=\"100\" y=\"50\"/><v x=\"0\" y=\"50\"/></InputRect>\n"
                  "</Slice>\n"
                  "</layers></Screen></screens>\n"
                  "</ScreenSetup>\n"
                  "</XmlState>\n",
                  width, height, sliceName);
    return text;
}

// Copies the names under the watcher's lock, so the list is never read while the watcher thread
// replaces it.
std::vector<std::string> publishedNames() {
    tolix::SliceWatcher& state = tolix::sliceWatcher();
    std::lock_guard<std::mutex> guard(state.lock);
    std::vector<std::string> names;
    for (const auto& setup : state.published)
        names.push_back(setup->name);
    return names;
}

// Returns null instead of calling front() on an empty list. The shared pointer keeps the setup
// alive after the lock is released.
std::shared_ptr<const tolix::Setup> publishedFirst() {
    tolix::SliceWatcher& state = tolix::sliceWatcher();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.published.empty() ? nullptr : state.published.front();
}

// Formats names for failure messages. A separator is added once the text holds more than the
// opening bracket, so a and b give [a, b].
std::string joined(const std::vector<std::string>& names) {
    std::string text = "[";
    for (const std::string& name : names)
        text += (text.size() > 1 ? ", " : "") + name;
    return text + "]";
}

// Checks done every 10 ms and returns false once the deadline has passed, so a watcher that never
// publishes fails the test instead of hanging it.
template <typename Done>
bool waitUntil(Done done, Clock::duration limit = kDeadline) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Order counts: the published list must equal names element by element, newest first. A timeout
// reports what was published instead.
bool waitForNames(const std::vector<std::string>& names) {
    const bool seen = waitUntil([&] { return publishedNames() == names; });
    if (!seen)
        ADD_FAILURE() << "published " << joined(publishedNames()) << ", want " << joined(names);
    return seen;
}

// Each test gets a fresh SliceSource over the shared Documents folder. The static helpers build
// paths and place files there.
class SliceSourceTest : public ::testing::Test {
  protected:
    // The folder is allocated once and never deleted, so its destructor never runs. The suite
    // removes the folder itself in TearDownTestSuite.
    static void SetUpTestSuite() {
        // One folder for the whole run: the watcher keeps the first one it is given.
        static const testsupport::ScratchFolder* const home =
            new testsupport::ScratchFolder("slicesource");
        homeFolder = home->path().string();
        fs::create_directories(documents());
    }

    static void TearDownTestSuite() {
        // Errors are collected rather than thrown, so a cleanup that fails cannot fail the run.
        std::error_code ignored;
        fs::remove_all(homeFolder, ignored);
    }

    // Removing the host folders deletes the previous test's files. The new source replaces the old
    // one, and waiting for an empty list makes sure the watcher has dropped everything before the
    // test writes.
    void SetUp() override {
        for (const char* host : {"Resolume Arena", "Resolume Avenue"}) {
            fs::remove_all(documents() / host);
        }
        // Each test starts from an empty publication.
        source = std::make_unique<tolix::SliceSource>(documents().string());
        waitForNames({});
    }

    static fs::path documents() { return fs::path(homeFolder) / "Documents"; }
    // The published name is the file name without its extension, not the slice name: this live
    // file appears as AdvancedOutput, not Live, and is flagged fromPreferences.
    static fs::path preferences(const char* host = "Resolume Arena") {
        return documents() / host / "Preferences" / "AdvancedOutput.xml";
    }
    static fs::path preset(const char* name, const char* host = "Resolume Arena") {
        return documents() / host / "Presets" / "Advanced Output" / name;
    }

    // A fresh time for every file, so no file ever looks unchanged by accident.
    static int64_t freshTime() {
        // Starts once per process and grows by 1000 on each call, so offsets of up to 20 either
        // side of one value never reach another call's times.
        static int64_t next = 1600000000;
        return next += 1000;
    }

    static void setTime(const fs::path& path, int64_t seconds) {
        // Sets both access and modification time to whole seconds. The tests compare the published
        // modified field against these seconds.
        const timespec times[2] = {{static_cast<time_t>(seconds), 0},
                                   {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    // The whole file appears at once, already with its time, so the watcher
    // never sees it half written.
    static void place(const fs::path& path, const std::string& bytes, int64_t seconds) {
        // Staging sits in the home folder, outside Documents but on the same file system, so the
        // rename moves the finished file in one step and replaces any file already there.
        const fs::path staging = fs::path(homeFolder) / "staging";
        {
            std::ofstream out(staging, std::ios::binary | std::ios::trunc);
            out << bytes;
            ASSERT_TRUE(out.good());
        }
        setTime(staging, seconds);
        fs::create_directories(path.parent_path());
        fs::rename(staging, path);
    }

    static std::string homeFolder;
    std::unique_ptr<tolix::SliceSource> source;
};

std::string SliceSourceTest::homeFolder;

TEST_F(SliceSourceTest, PublishesNewestFirstAndPreferencesFirstOnEqualTimes) {
    const int64_t t = freshTime();
    // Stage is newest at t + 10, then the live file at t, then Old from the other host at t - 10.
    // The upper-case .XML extension is still picked up.
    place(preferences(), setupXml(1920, 1080, "Live"), t);
    place(preset("Stage.xml"), setupXml(1280, 720, "Stage"), t + 10);
    place(preset("Old.XML", "Resolume Avenue"), setupXml(800, 600, "Old"), t - 10);
    ASSERT_TRUE(waitForNames({"Stage", "AdvancedOutput", "Old"}));

    const auto first = publishedFirst();
    EXPECT_EQ(first->path, preset("Stage.xml").string());
    EXPECT_FALSE(first->fromPreferences);
    EXPECT_EQ(first->modified, t + 10);

    // Once Stage and the live file are both at t, the live file must come first.
    setTime(preset("Stage.xml"), t);
    ASSERT_TRUE(waitForNames({"AdvancedOutput", "Stage", "Old"}));
    EXPECT_TRUE(publishedFirst()->fromPreferences);
}

TEST_F(SliceSourceTest, TouchedFileIsRepublishedWithTheSameHash) {
    const int64_t t = freshTime();
    place(preset("Stage.xml"), setupXml(1920, 1080, "Stage"), t);
    ASSERT_TRUE(waitForNames({"Stage"}));
    const auto before = publishedFirst();
    // generation is read after the first publication, so only the later touch can raise it.
    const uint64_t generation = tolix::sliceWatcher().generation.load();

    setTime(preset("Stage.xml"), t + 5);
    // The wait is on modified rather than on names, since the name stays Stage after the touch.
    ASSERT_TRUE(waitUntil([&] { return publishedFirst() && publishedFirst()->modified == t + 5; }));
    const auto after = publishedFirst();
    EXPECT_NE(after, before) << "the touched file was parsed again";
    EXPECT_EQ(after->hash, before->hash);
    EXPECT_GT(tolix::sliceWatcher().generation.load(), generation);
}

TEST_F(SliceSourceTest, DeletedFileIsGoneWithinAboutASecond) {
    place(preset("Stage.xml"), setupXml(1920, 1080, "Stage"), freshTime());
    ASSERT_TRUE(waitForNames({"Stage"}));
    // current answers while the file is published and must return null once it is gone.
    ASSERT_NE(source->current(1920, 1080), nullptr);

    fs::remove(preset("Stage.xml"));
    const auto start = Clock::now();
    ASSERT_TRUE(waitForNames({}));
    const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // 2.5 seconds leaves room for one poll interval plus the time to notice the deletion and
    // publish.
    EXPECT_LT(elapsed, 2.5) << "seconds until the deleted file was gone";
    EXPECT_EQ(source->current(1920, 1080), nullptr);
}

TEST_F(SliceSourceTest, SkipsUnreadableEmptyAndBrokenFilesAndStaysQuietAfterwards) {
    const int64_t t = freshTime();
    // A folder where the live file should be: it has a time and a size but
    // cannot be read.
    fs::create_directories(preferences());
    place(preset("Empty.xml"), "", t + 1);
    place(preset("Broken.xml"), "<XmlState><Other/></XmlState>", t + 2);
    place(preset("NoSlices.xml"), "<ScreenSetup><screens/></ScreenSetup>", t + 3);
    // Root can read a file whatever its permissions, so the locked file is only tried for other
    // users.
    if (geteuid() != 0) {
        place(preset("Locked.xml"), setupXml(1920, 1080, "Locked"), t + 4);
        fs::permissions(preset("Locked.xml"), fs::perms::none);
    }
    // Written last, so once it shows every other file has been looked at.
    place(preset("Good.xml"), setupXml(1920, 1080, "Good"), t);
    // Only Good may show: the empty, broken and slice-less files, the locked file and the folder
    // are all left out.
    ASSERT_TRUE(waitForNames({"Good"}));

    // Nothing changes any more, so the following polls publish nothing, and
    // the unreadable files are not tried again.
    const uint64_t generation = tolix::sliceWatcher().generation.load();
    // 2.5 seconds spans at least two one-second polls.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(tolix::sliceWatcher().generation.load(), generation);
    EXPECT_EQ(publishedNames(), std::vector<std::string>{"Good"});
}

TEST_F(SliceSourceTest, CurrentPicksSameSizeThenAspectThenNewest) {
    const int64_t t = freshTime();
    place(preferences(), setupXml(1920, 1080, "Live"), t);
    place(preset("Wide.xml"), setupXml(1280, 720, "Wide"), t + 10);
    place(preset("Square.xml"), setupXml(1024, 768, "Square"), t + 20);
    ASSERT_TRUE(waitForNames({"Square", "Wide", "AdvancedOutput"}));

    struct Case {
        int width, height;
        const char* name;
    };
    // 3840x2160 shares 16:9 with both Wide and the live file, and Wide wins because it is newer.
    // 2048x1536 matches Square's 4:3. 800x800 and 640x0 match nothing, so the newest, Square, is
    // taken.
    for (const Case c :
         {Case{1920, 1080, "AdvancedOutput"}, Case{1280, 720, "Wide"}, Case{3840, 2160, "Wide"},
          Case{2048, 1536, "Square"}, Case{800, 800, "Square"}, Case{640, 0, "Square"}}) {
        const auto chosen = source->current(c.width, c.height);
        ASSERT_NE(chosen, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(chosen->name, c.name) << c.width << "x" << c.height;
        EXPECT_EQ(source->current(c.width, c.height), chosen) << "asking again answers the same";
    }
}

TEST_F(SliceSourceTest, CurrentKeepsItsPreviousAnswerWhileTheLockIsHeld) {
    const int64_t t = freshTime();
    place(preset("Full.xml"), setupXml(1920, 1080, "Full"), t);
    place(preset("Wide.xml"), setupXml(1280, 720, "Wide"), t + 10);
    ASSERT_TRUE(waitForNames({"Wide", "Full"}));
    const auto full = source->current(1920, 1080);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->name, "Full");

    // Another thread asks for a new size while the lock is taken: it gets the
    // previous answer at once instead of waiting. The future outlives the lock,
    // so a current() that did wait fails the test instead of hanging it.
    std::future<std::shared_ptr<const tolix::Setup>> asked;
    bool answeredAtOnce = false;
    {
        std::lock_guard<std::mutex> busy(tolix::sliceWatcher().lock);
        // The async task runs on another thread. Because this scope holds the guard, current()
        // cannot take the watcher lock until the scope ends.
        asked = std::async(std::launch::async, [&] { return source->current(1280, 720); });
        answeredAtOnce = asked.wait_for(5s) == std::future_status::ready;
    }
    EXPECT_TRUE(answeredAtOnce) << "current waited for the lock";
    // Although it asked for 1280x720, the call made while the lock was busy returns Full, the
    // answer for the previous size.
    EXPECT_EQ(asked.get(), full);
    const auto wide = source->current(1280, 720);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->name, "Wide") << "the next call searches again";
}

TEST_F(SliceSourceTest, ReadsNothingWithoutSubscribersAndRescansAtOnceForANewOne) {
    place(preset("Stage.xml"), setupXml(1920, 1080, "Stage"), freshTime());
    ASSERT_TRUE(waitForNames({"Stage"}));
    // Dropping the fixture's source leaves the watcher with no subscriber.
    source.reset();
    // Let a poll that was already under way finish.
    std::this_thread::sleep_for(1500ms);
    const uint64_t generation = tolix::sliceWatcher().generation.load();

    place(preset("Later.xml"), setupXml(1280, 720, "Later"), freshTime());
    // Two and a half seconds span at least two polls, and none of them may read the new file.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(tolix::sliceWatcher().generation.load(), generation);
    EXPECT_EQ(publishedNames(), std::vector<std::string>{"Stage"});

    const auto start = Clock::now();
    // Subscribing again must trigger a rescan, and the elapsed check below measures how quickly it
    // publishes.
    source = std::make_unique<tolix::SliceSource>(documents().string());
    ASSERT_TRUE(waitForNames({"Later", "Stage"}));
    const auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(elapsed, 1.5) << "seconds until a new subscriber's rescan published";
}

TEST_F(SliceSourceTest, HandlesOnSeveralThreadsShareOneWatcher) {
    place(preset("Stage.xml"), setupXml(1920, 1080, "Stage"), freshTime());
    ASSERT_TRUE(waitForNames({"Stage"}));
    std::atomic<int> emptySetups{0};
    std::vector<std::thread> renderers;
    for (int i = 0; i < 4; ++i) {
        const std::string folder = documents().string();
        // Each thread makes its own handle, so four extra subscribers share the one watcher while
        // it republishes.
        renderers.emplace_back([i, folder, &emptySetups] {
            tolix::SliceSource own(folder);
            for (int frame = 0; frame < 2000; ++frame) {
                // The width grows by i pixels every 500 frames: thread 3 asks for 1920, 1923, 1926
                // and then 1929, while thread 0 always asks for 1920.
                const auto setup = own.current(1920 + (frame / 500) * i, 1080);
                if (setup && setup->slices.empty())
                    emptySetups.fetch_add(1);
            }
        });
    }
    // Keep the watcher publishing meanwhile.
    place(preset("Other.xml"), setupXml(1280, 720, "Other"), freshTime());
    for (std::thread& renderer : renderers)
        renderer.join();
    EXPECT_EQ(emptySetups.load(), 0) << "setups without slices were handed out";
    ASSERT_TRUE(waitForNames({"Other", "Stage"}));
    // Once the threads have ended, their handles are gone, which leaves the fixture's source as
    // the only subscriber.
    EXPECT_EQ(tolix::sliceWatcher().subscribers.load(), 1);
}

}  // namespace
