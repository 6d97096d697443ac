// A helper program (ffmpeg, ffprobe) run beside the host with one pipe to it:
// the host writes the child's standard input or reads its standard output.
// The child is started from an argument vector, never through a shell, so
// paths and names reach it exactly as given. Its error output is kept (the
// last few kilobytes) so a failure can be reported in its own words.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class ChildProcess {
  public:
    enum class Pipe { ToChild, FromChild };

    ChildProcess() = default;
    // Closes the pipe and waits for the child.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (looked up on PATH) with the pipe on its standard input
    // (ToChild) or output (FromChild); the other one is /dev/null. The child
    // gets a process group of its own, so a Ctrl-C at the terminal reaches
    // the host alone and the host decides how the child ends.
    bool start(const std::vector<std::string>& argv, Pipe pipe, std::string* error);
    bool running() const { return pid_ > 0; }

    // All of `bytes` to the child's input. False when the child has gone.
    bool writeAll(const void* bytes, size_t size);
    // Reads until `size` bytes have come or the child's output ends; returns
    // the count read.
    size_t readFull(void* bytes, size_t size);

    // Closes the host's end of the pipe: the child sees the end of its input
    // (or a broken output pipe).
    void closePipe();
    // Closes the pipe and waits for the child. The exit code, or -1 when a
    // signal ended it. Safe to call twice: later calls repeat the code.
    int wait();
    // What the child wrote to its error output, at most the last 8 KiB.
    std::string errorText() const;
    // The last line of it, for a one-line report.
    std::string lastErrorLine() const;

  private:
    pid_t pid_ = -1;
    int pipe_ = -1;
    int errorPipe_ = -1;
    int exitCode_ = -1;
    std::thread errorReader_;
    mutable std::mutex errorMutex_;
    std::string errorText_;
};

// Whether a program of this name can be run: an executable file in one of
// the folders of PATH (or the path itself when it holds a slash).
bool programExists(const std::string& name);

// The one line a user sees when ffmpeg or ffprobe is missing.
std::string missingFfmpegMessage();

}  // namespace host
