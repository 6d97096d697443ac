// Child processes through CreateProcessW. The argument vector becomes one
// command line quoted for the C runtime's parser, never a shell's. Every
// pipe end is made uninheritable, and the child is handed exactly its three
// standard handles through an explicit handle list, so a child started while
// another runs cannot keep that one's pipes open.
#include "host/platform/ChildProcess.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/WideText.h"
#include "host/platform/SystemErrorText.h"

namespace host {

namespace {

// Room for a whole 1280x720 frame in the pipe, so the host can hand a frame
// over and go on rendering while the child still works on the one before.
// The system takes the size as a hint.
constexpr DWORD kPipeBytes = 1u << 22;
// WriteFile and ReadFile count in 32 bits.
constexpr size_t kMostPerCall = 1u << 30;

void closeQuietly(void*& handle) {
    if (handle)
        CloseHandle(static_cast<HANDLE>(handle));
    handle = nullptr;
}

// The standard handle of one child: inheritable, everything else is not.
bool inheritable(HANDLE handle) {
    return SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
}

// Starts `argv` with exactly the three `standard` handles inherited, in a
// process group of its own: a Ctrl-C at the console reaches the host, which
// then ends the child by closing its pipe. False with the reason in `why`.
bool createChild(const std::vector<std::string>& argv, HANDLE (&standard)[3],
                 PROCESS_INFORMATION* started, std::string* why) {
    SIZE_T listBytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<uint8_t> listMemory(listBytes);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &listBytes)) {
        *why = "cannot start " + argv[0] + ": " + systemErrorText(GetLastError());
        return false;
    }
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, standard,
                                   sizeof standard, nullptr, nullptr)) {
        const DWORD code = GetLastError();
        DeleteProcThreadAttributeList(list);
        *why = "cannot start " + argv[0] + ": " + systemErrorText(code);
        return false;
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = standard[0];
    startup.StartupInfo.hStdOutput = standard[1];
    startup.StartupInfo.hStdError = standard[2];
    startup.lpAttributeList = list;

    std::wstring commandLine = tolix::toWide(windowsCommandLine(argv));
    commandLine.push_back(L'\0');
    const BOOL created = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE,
                                        EXTENDED_STARTUPINFO_PRESENT | CREATE_NEW_PROCESS_GROUP,
                                        nullptr, nullptr, &startup.StartupInfo, started);
    const DWORD code = created ? 0 : GetLastError();
    DeleteProcThreadAttributeList(list);
    if (created)
        return true;
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        *why = argv[0] + " was not found";
    else
        *why = "cannot start " + argv[0] + ": " + systemErrorText(code);
    return false;
}

}  // namespace

void keepStandardStreamsOpen() {}

ChildProcess::~ChildProcess() {
    wait();
}

bool ChildProcess::running() const {
    return process_ != nullptr;
}

bool ChildProcess::start(const std::vector<std::string>& argv, Pipe pipe, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (running() || argv.empty())
        return fail("nothing to start");
    const bool toChild = pipe == Pipe::ToChild;

    // [0] read end, [1] write end; all four start uninheritable.
    void* data[2] = {nullptr, nullptr};
    void* errors[2] = {nullptr, nullptr};
    void* nul = nullptr;
    auto closeAll = [&] {
        for (void** handle : {&data[0], &data[1], &errors[0], &errors[1], &nul})
            closeQuietly(*handle);
    };
    HANDLE ends[2];
    if (!CreatePipe(&ends[0], &ends[1], nullptr, kPipeBytes))
        return fail("no pipe: " + systemErrorText(GetLastError()));
    data[0] = ends[0];
    data[1] = ends[1];
    if (!CreatePipe(&ends[0], &ends[1], nullptr, 0)) {
        closeAll();
        return fail("no pipe: " + systemErrorText(GetLastError()));
    }
    errors[0] = ends[0];
    errors[1] = ends[1];
    nul = CreateFileW(L"NUL", toChild ? GENERIC_WRITE : GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (nul == INVALID_HANDLE_VALUE) {
        nul = nullptr;
        closeAll();
        return fail("cannot open the null device: " + systemErrorText(GetLastError()));
    }
    void*& childEnd = toChild ? data[0] : data[1];
    void*& hostEnd = toChild ? data[1] : data[0];
    HANDLE standard[3];
    standard[0] = toChild ? childEnd : nul;
    standard[1] = toChild ? nul : childEnd;
    standard[2] = errors[1];
    for (HANDLE handle : standard) {
        if (!inheritable(handle)) {
            closeAll();
            return fail("cannot hand a pipe to a child: " + systemErrorText(GetLastError()));
        }
    }

    PROCESS_INFORMATION started{};
    std::string why;
    const bool created = createChild(argv, standard, &started, &why);
    closeQuietly(childEnd);
    closeQuietly(errors[1]);
    closeQuietly(nul);
    if (!created) {
        closeAll();
        return fail(why);
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    pipe_ = hostEnd;
    hostEnd = nullptr;
    errorPipe_ = errors[0];
    exitCode_ = -1;
    clearErrorText();
    errorReader_ = std::thread([this] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(static_cast<HANDLE>(errorPipe_), buffer, sizeof buffer, &got, nullptr) &&
               got > 0) {
            keepErrorText(buffer, got);
        }
    });
    return true;
}

bool ChildProcess::writeAll(const void* bytes, size_t size) {
    const char* next = static_cast<const char*>(bytes);
    while (size > 0) {
        if (!pipe_)
            return false;
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min(size, kMostPerCall));
        if (!WriteFile(static_cast<HANDLE>(pipe_), next, chunk, &written, nullptr))
            return false;
        next += written;
        size -= written;
    }
    return true;
}

size_t ChildProcess::readFull(void* bytes, size_t size) {
    char* next = static_cast<char*>(bytes);
    size_t total = 0;
    while (total < size && pipe_) {
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(std::min(size - total, kMostPerCall));
        // A broken pipe is the end of the child's output.
        if (!ReadFile(static_cast<HANDLE>(pipe_), next + total, chunk, &got, nullptr) || got == 0)
            break;
        total += got;
    }
    return total;
}

void ChildProcess::closePipe() {
    closeQuietly(pipe_);
}

int ChildProcess::wait() {
    closePipe();
    if (process_) {
        WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE);
        DWORD code = 0;
        exitCode_ =
            GetExitCodeProcess(static_cast<HANDLE>(process_), &code) ? static_cast<int>(code) : -1;
        closeQuietly(process_);
    }
    // The child is gone, so its error pipe ends and the reader stops.
    if (errorReader_.joinable())
        errorReader_.join();
    closeQuietly(errorPipe_);
    return exitCode_;
}

bool programExists(const std::string& name) {
    const std::wstring wide = tolix::toWide(name);
    if (wide.empty())
        return false;
    wchar_t found[MAX_PATH * 4];
    const DWORD length = SearchPathW(nullptr, wide.c_str(), L".exe", MAX_PATH * 4, found, nullptr);
    if (length == 0 || length >= MAX_PATH * 4)
        return false;
    const DWORD attributes = GetFileAttributesW(found);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace host
