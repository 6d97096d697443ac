// Reads the call log of the test plugin in tests/host/FakePlugin.cpp. The test
// keeps its own handle on the library so the log outlives the host's unload.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

namespace hosttest {

class FakePluginLog {
  public:
    FakePluginLog() {
        handle_ = dlopen(FAKE_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            return;
        count_ = reinterpret_cast<size_t (*)()>(dlsym(handle_, "FakeCallCount"));
        call_ = reinterpret_cast<const char* (*)(size_t)>(dlsym(handle_, "FakeCall"));
        reset_ = reinterpret_cast<void (*)()>(dlsym(handle_, "FakeReset"));
    }
    ~FakePluginLog() {
        if (handle_)
            dlclose(handle_);
    }
    FakePluginLog(const FakePluginLog&) = delete;
    FakePluginLog& operator=(const FakePluginLog&) = delete;

    bool ready() const { return count_ && call_ && reset_; }
    static const char* path() { return FAKE_PLUGIN_PATH; }
    void reset() { reset_(); }
    std::vector<std::string> calls() const {
        std::vector<std::string> result;
        for (size_t i = 0; i < count_(); ++i)
            result.emplace_back(call_(i));
        return result;
    }
    // The calls made since `reset`, joined with " | " for one-line comparisons.
    std::string joined() const {
        std::string text;
        for (const std::string& call : calls())
            text += (text.empty() ? "" : " | ") + call;
        return text;
    }

  private:
    void* handle_ = nullptr;
    size_t (*count_)() = nullptr;
    const char* (*call_)(size_t) = nullptr;
    void (*reset_)() = nullptr;
};

}  // namespace hosttest
