// The host's process-wide log capture. Plugins call it through a plain
// function pointer, possibly from several instances at once, so it is guarded.
#include "host/instance/LogCapture.h"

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

}  // namespace host
