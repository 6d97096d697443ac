// A helper program (ffmpeg, ffprobe) run beside the host with one pipe to it:
// the host writes the child's standard input or reads its standard output.
// The child is started from an argument vector, never through a shell, so
// paths and names reach it exactly as given. Its error output is kept (the
// last few kilobytes) so a failure can be reported in its own words.
//
// On Windows the argument vector becomes one command line quoted so that the
// C runtime's argument parser gives the child the same vector back.
#pragma once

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

    // Starts argv[0] (looked up on PATH; on Windows ".exe" is added to a name
    // without one) with the pipe on its standard input (ToChild) or output
    // (FromChild); the other one is the null device. The child gets a process
    // group of its own, so a Ctrl-C at the terminal reaches the host alone and
    // the host decides how the child ends.
    bool start(const std::vector<std::string>& argv, Pipe pipe, std::string* error);
    bool running() const;

    // All of `bytes` to the child's input. False when the child has gone.
    bool writeAll(const void* bytes, size_t size);
    // Reads until `size` bytes have come or the child's output ends; returns
    // the count read.
    size_t readFull(void* bytes, size_t size);

    // Closes the host's end of the pipe: the child sees the end of its input
    // (or a broken output pipe).
    void closePipe();
    // Closes the pipe and waits for the child. The exit code, or -1 when a
    // signal ended it (on Windows a crash shows as its exception code). Safe to
    // call twice: later calls repeat the code.
    int wait();
    // What the child wrote to its error output, at most the last 8 KiB.
    std::string errorText() const;
    // The last line of it, for a one-line report.
    std::string lastErrorLine() const;

  private:
    void clearErrorText();
    // Appends to the kept error output, dropping what is older than 8 KiB.
    void keepErrorText(const char* bytes, size_t size);

#ifdef _WIN32
    void* process_ = nullptr;
    void* pipe_ = nullptr;
    void* errorPipe_ = nullptr;
#else
    int pid_ = -1;
    int pipe_ = -1;
    int errorPipe_ = -1;
#endif
    int exitCode_ = -1;
    std::thread errorReader_;
    mutable std::mutex errorMutex_;
    std::string errorText_;
};

// Whether a program of this name can be run: an executable file in one of
// the folders of PATH (or the path itself when it holds a slash). On Windows
// the folders the system searches for a program, PATH among them, with
// ".exe" added to a name without an extension.
bool programExists(const std::string& name);

// Call first thing in main. On POSIX a child is handed its pipes as
// descriptors 0 to 2; when the host itself was started with one of them
// closed, a pipe could land there and be lost, so the null device fills any
// of the three that is closed. Windows hands a child its handles by name, so
// there is nothing to do there.
void keepStandardStreamsOpen();

// Turns an argument vector into a Windows command line that the C runtime's
// parser (and CommandLineToArgvW) splits back into the same vector: an
// argument with a space, a tab or a quote, or an empty one, is quoted; inside
// quotes a quote is escaped with a backslash, and backslashes are doubled
// where they come before a quote or the closing quote.
std::string windowsCommandLine(const std::vector<std::string>& argv);

}  // namespace host
