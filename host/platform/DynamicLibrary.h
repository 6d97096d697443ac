// A shared library opened at run time: open, look up exported symbols, close.
// The build picks one platform file: dlopen on POSIX, LoadLibraryW on Windows.
#pragma once

#include <string>

namespace host {

class DynamicLibrary {
  public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { close(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Opens the library at `path` (UTF-8), closing any open one first. False
    // with "cannot load PATH: reason" in `error` on failure.
    bool open(const std::string& path, std::string* error);
    // The exported symbol, null when absent or when nothing is open.
    void* symbol(const char* name) const;
    // Safe to call twice.
    void close();
    bool isOpen() const { return handle_ != nullptr; }

  private:
    void* handle_ = nullptr;  // dlopen handle or HMODULE
};

}  // namespace host
