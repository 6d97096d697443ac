// Child processes through posix_spawnp with an argument vector. Every pipe
// end is opened close-on-exec, so a child inherits only the three descriptors
// it is handed; SIGPIPE is back to its default in the child, whatever the host
// does with it.
#include "host/platform/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace host {

namespace {

// A pipe that holds a whole 1280x720 frame and more lets the host hand over a
// frame and go on rendering while the child still works on the one before.
// Beyond /proc/sys/fs/pipe-max-size (1 MiB by default) only a privileged
// user gets it; everybody else gets the largest size allowed.
constexpr int kPipeBytes[] = {1 << 23, 1 << 20};

void closeQuietly(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Starts `argv` with `childEnd` as its stdin (toChild) or stdout, the other
// one /dev/null, `errorEnd` as its stderr, the signals a shell would reset
// at their defaults and a process group of its own. posix_spawnp's answer.
int spawn(const std::vector<std::string>& argv, bool toChild, int childEnd, int errorEnd,
          pid_t* pid) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, toChild ? 1 : 0, "/dev/null",
                                     toChild ? O_WRONLY : O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childEnd, toChild ? 0 : 1);
    posix_spawn_file_actions_adddup2(&actions, errorEnd, 2);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int spawned = posix_spawnp(pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

}  // namespace

void keepStandardStreamsOpen() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1)
            ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
}

ChildProcess::~ChildProcess() {
    wait();
}

bool ChildProcess::running() const {
    return pid_ > 0;
}

bool ChildProcess::start(const std::vector<std::string>& argv, Pipe pipe, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (running() || argv.empty())
        return fail("nothing to start");
    int data[2] = {-1, -1};
    int errors[2] = {-1, -1};
    if (::pipe2(data, O_CLOEXEC) != 0)
        return fail(std::string("no pipe: ") + std::strerror(errno));
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        closeQuietly(data[0]);
        closeQuietly(data[1]);
        return fail(std::string("no pipe: ") + std::strerror(errno));
    }
    const bool toChild = pipe == Pipe::ToChild;
    int childEnd = toChild ? data[0] : data[1];
    int hostEnd = toChild ? data[1] : data[0];
    for (int bytes : kPipeBytes) {
        if (::fcntl(hostEnd, F_SETPIPE_SZ, bytes) >= 0)
            break;
    }

    pid_t pid = -1;
    const int spawned = spawn(argv, toChild, childEnd, errors[1], &pid);
    closeQuietly(childEnd);
    closeQuietly(errors[1]);
    if (spawned != 0) {
        closeQuietly(hostEnd);
        closeQuietly(errors[0]);
        if (spawned == ENOENT)
            return fail(argv[0] + " was not found");
        return fail("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
    pid_ = pid;
    pipe_ = hostEnd;
    errorPipe_ = errors[0];
    exitCode_ = -1;
    clearErrorText();
    errorReader_ = std::thread([this] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(errorPipe_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            keepErrorText(buffer, static_cast<size_t>(got));
        }
    });
    return true;
}

bool ChildProcess::writeAll(const void* bytes, size_t size) {
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        if (pipe_ < 0)
            return false;
        const ssize_t written = ::write(pipe_, next, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

size_t ChildProcess::readFull(void* bytes, size_t size) {
    char* next = static_cast<char*>(bytes);
    size_t total = 0;
    while (total < size && pipe_ >= 0) {
        const ssize_t got = ::read(pipe_, next + total, size - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return total;
}

void ChildProcess::closePipe() {
    closeQuietly(pipe_);
}

int ChildProcess::wait() {
    closePipe();
    if (pid_ > 0) {
        int status = 0;
        pid_t done = -1;
        do {
            done = ::waitpid(pid_, &status, 0);
        } while (done < 0 && errno == EINTR);
        exitCode_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
    }
    // The child is gone, so its error pipe ends and the reader stops.
    if (errorReader_.joinable())
        errorReader_.join();
    closeQuietly(errorPipe_);
    return exitCode_;
}

bool programExists(const std::string& name) {
    auto executable = [](const std::string& path) {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty())
        return false;
    if (name.find('/') != std::string::npos)
        return executable(name);
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t begin = 0;
    while (begin <= folders.size()) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(begin, end - begin);
        if (executable((folder.empty() ? std::string(".") : folder) + "/" + name))
            return true;
        begin = end + 1;
    }
    return false;
}

}  // namespace host
