// The host's process-wide log capture and hand-set clock. Plugins call both
// through plain function pointers, possibly from more than one instance, so
// the log is guarded; the clock is a single atomic word.
#include "host/HostSupport.h"

#include <atomic>
#include <mutex>

namespace host {

namespace {

struct LogStore {
    std::mutex mutex;
    std::vector<std::string> lines;
};

LogStore& logStore() {
    static LogStore store;
    return store;
}

std::atomic<double>& clockSeconds() {
    static std::atomic<double> seconds{0.0};
    return seconds;
}

}  // namespace

void LogCapture::callback(const char* line) {
    LogStore& store = logStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.lines.emplace_back(line ? line : "");
}

std::vector<std::string> LogCapture::lines() {
    LogStore& store = logStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.lines;
}

std::vector<std::string> LogCapture::take() {
    LogStore& store = logStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    std::vector<std::string> taken;
    taken.swap(store.lines);
    return taken;
}

void LogCapture::clear() {
    LogStore& store = logStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.lines.clear();
}

void ManualClock::set(double seconds) {
    clockSeconds().store(seconds);
}

void ManualClock::advance(double seconds) {
    std::atomic<double>& clock = clockSeconds();
    double current = clock.load();
    while (!clock.compare_exchange_weak(current, current + seconds)) {
    }
}

double ManualClock::read() {
    return clockSeconds().load();
}

}  // namespace host
