// The log path is process-wide: a host may set its callback on one thread
// while instances on other threads log. Every line reaches the callback that
// was set when it was logged, whole; run under ThreadSanitizer this also shows
// that the hand-over is free of races.
#include "base/HostLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

std::atomic<int> firstLines{0};
std::atomic<int> secondLines{0};
std::atomic<int> brokenLines{0};

void countLine(const char* line, std::atomic<int>& count) {
    if (std::strcmp(line, "TOLIX line 7 of thread 1") != 0 &&
        std::strcmp(line, "TOLIX line 7 of thread 2") != 0) {
        brokenLines.fetch_add(1);
    }
    count.fetch_add(1);
}
void firstCallback(const char* line) {
    countLine(line, firstLines);
}
void secondCallback(const char* line) {
    countLine(line, secondLines);
}

TEST(HostLogTest, CallbackChangesWhileOtherThreadsLog) {
    constexpr int kLinesPerThread = 20000;
    tolix::setHostLogCallback(&firstCallback);
    std::atomic<bool> go{false};
    std::vector<std::thread> loggers;
    for (int t = 1; t <= 2; ++t) {
        loggers.emplace_back([t, &go] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kLinesPerThread; ++i)
                tolix::hostLog("TOLIX line %d of thread %d", 7, t);
        });
    }
    std::thread switcher([&go] {
        go.store(true);
        for (int i = 0; i < 5000; ++i)
            tolix::setHostLogCallback(i % 2 ? &firstCallback : &secondCallback);
    });
    switcher.join();
    for (std::thread& logger : loggers)
        logger.join();
    tolix::setHostLogCallback(nullptr);
    tolix::hostLog("TOLIX dropped");

    EXPECT_EQ(firstLines.load() + secondLines.load(), 2 * kLinesPerThread);
    EXPECT_EQ(brokenLines.load(), 0);
    EXPECT_EQ(tolix::hostLogCallback(), nullptr);
}

}  // namespace
