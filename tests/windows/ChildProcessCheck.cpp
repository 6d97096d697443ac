// pyrovane-child-process-check: the host's child processes on Windows, with
// this very program as the child. Each case starts a real process through
// host::ChildProcess and looks at what arrived on the other side: the argument
// vector as the C runtime parsed it, the bytes through each pipe, the exit
// code, the error output, and the end of a child whose pipe the host closed.
// Exit 0 when every case holds, 1 otherwise.
//
// The child side is the same program with "--child MODE ..." (wide main, so
// the arguments come from the runtime's own parser):
//   args ARGS...   writes every argument in UTF-8, each ended by a NUL, to stdout
//   drain CODE     reads its input to the end, says "read N bytes, sum S" on
//                  its error output and exits with CODE
//   stream         writes bytes to stdout until the pipe breaks, then exits 9
//   talk           writes two lines (CRLF) to its error output and exits 3
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/WideText.h"
#include "host/platform/ChildProcess.h"

namespace {

int failures = 0;
int passes = 0;

void check(bool holds, const std::string& what) {
    if (holds) {
        ++passes;
    } else {
        ++failures;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
}

uint8_t patternByte(size_t i) {
    return static_cast<uint8_t>((i * 131u + (i >> 9)) & 0xFF);
}

int childMain(int argc, wchar_t** argv) {
    const std::wstring mode = argv[2];
    if (mode == L"args") {
        _setmode(_fileno(stdout), _O_BINARY);
        for (int i = 3; i < argc; ++i) {
            const std::string utf8 = tolix::toUtf8(argv[i]);
            std::fwrite(utf8.data(), 1, utf8.size(), stdout);
            std::fputc('\0', stdout);
        }
        return 0;
    }
    if (mode == L"drain" && argc > 3) {
        _setmode(_fileno(stdin), _O_BINARY);
        size_t count = 0;
        uint64_t sum = 0;
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            for (size_t i = 0; i < got; ++i)
                sum += static_cast<uint8_t>(buffer[i]);
            count += got;
        }
        std::fprintf(stderr, "read %zu bytes, sum %llu\n", count,
                     static_cast<unsigned long long>(sum));
        return static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    }
    if (mode == L"stream") {
        _setmode(_fileno(stdout), _O_BINARY);
        std::vector<char> block(65536);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(patternByte(i));
        while (std::fwrite(block.data(), 1, block.size(), stdout) == block.size() &&
               std::fflush(stdout) == 0) {
        }
        return 9;
    }
    if (mode == L"talk") {
        std::fputs("first line\r\nffmpeg-like complaint\r\n", stderr);
        return 3;
    }
    return 2;
}

std::string ownPath() {
    wchar_t path[4 * MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, 4 * MAX_PATH);
    return tolix::toUtf8(std::wstring_view(path, length));
}

void argumentsArriveAsGiven(const std::string& self) {
    // The runtime's rules: backslashes are literal unless they come before a
    // quote; inside quotes a quote needs a backslash; spaces and tabs split.
    const std::vector<std::string> cases = {
        "plain",
        "two words",
        "",
        "tab\there",
        "say \"hi\"",
        "\"",
        "\\",
        "ends with backslash\\",
        "ends with two\\\\",
        "C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe",
        "\\\\server\\share\\",
        "back\\\"quote",
        "back\\\\\"two",
        "file:C:\\videos\\clip one.mp4",
        "scale=1280:720,vflip",
        "a&b|c<d>e^f%PATH%",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x9C\x93",
    };
    std::vector<std::string> argv = {self, "--child", "args"};
    argv.insert(argv.end(), cases.begin(), cases.end());
    host::ChildProcess child;
    std::string error;
    if (!child.start(argv, host::ChildProcess::Pipe::FromChild, &error)) {
        check(false, "start the argument child: " + error);
        return;
    }
    std::string answer;
    char buffer[4096];
    size_t got = 0;
    while ((got = child.readFull(buffer, sizeof buffer)) > 0)
        answer.append(buffer, got);
    check(child.wait() == 0, "the argument child exits 0");
    std::vector<std::string> arrived;
    size_t begin = 0;
    for (size_t end; (end = answer.find('\0', begin)) != std::string::npos; begin = end + 1)
        arrived.push_back(answer.substr(begin, end - begin));
    check(arrived.size() == cases.size(), "the child got " + std::to_string(arrived.size()) +
                                              " arguments, expected " +
                                              std::to_string(cases.size()));
    for (size_t i = 0; i < cases.size() && i < arrived.size(); ++i) {
        check(arrived[i] == cases[i], "argument [" + cases[i] + "] arrived as [" + arrived[i] +
                                          "] (command line " +
                                          host::windowsCommandLine({cases[i]}) + ")");
    }
}

void bytesReachTheChild(const std::string& self) {
    host::ChildProcess child;
    std::string error;
    if (!child.start({self, "--child", "drain", "7"}, host::ChildProcess::Pipe::ToChild, &error)) {
        check(false, "start the draining child: " + error);
        return;
    }
    // More than any pipe buffer: the writes must wait for the child.
    std::vector<uint8_t> bytes(5u << 20);
    uint64_t sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = patternByte(i);
        sum += bytes[i];
    }
    check(child.writeAll(bytes.data(), bytes.size()), "5 MiB written to the child");
    check(child.wait() == 7, "the draining child's exit code 7 comes back");
    const std::string expected =
        "read " + std::to_string(bytes.size()) + " bytes, sum " + std::to_string(sum);
    check(child.lastErrorLine() == expected,
          "the child says [" + child.lastErrorLine() + "], expected [" + expected + "]");
}

void bytesComeFromTheChild(const std::string& self) {
    host::ChildProcess child;
    std::string error;
    if (!child.start({self, "--child", "stream"}, host::ChildProcess::Pipe::FromChild, &error)) {
        check(false, "start the streaming child: " + error);
        return;
    }
    std::vector<uint8_t> bytes(3u << 20);
    check(child.readFull(bytes.data(), bytes.size()) == bytes.size(), "3 MiB read from the child");
    bool same = true;
    for (size_t i = 0; i < bytes.size() && same; ++i)
        same = bytes[i] == patternByte(i % 65536);
    check(same, "the bytes from the child arrive in order");
    // The host stops reading: the child's next write fails and it ends.
    check(child.wait() == 9, "a child whose output pipe the host closed ends (exit 9)");
}

void aChildThatStopsEarlyFailsTheWrite(const std::string& self) {
    host::ChildProcess child;
    std::string error;
    if (!child.start({self, "--child", "talk"}, host::ChildProcess::Pipe::ToChild, &error)) {
        check(false, "start the talking child: " + error);
        return;
    }
    std::vector<uint8_t> bytes(16u << 20, 1);
    check(!child.writeAll(bytes.data(), bytes.size()), "a write to a child that has ended fails");
    check(child.wait() == 3, "the talking child's exit code 3 comes back");
    check(child.lastErrorLine() == "ffmpeg-like complaint",
          "last error line is [" + child.lastErrorLine() + "]");
    check(child.wait() == 3, "a second wait repeats the exit code");
}

void twoChildrenDoNotHoldEachOthersPipes(const std::string& self) {
    // Were the second child to inherit the first one's pipe, the first would
    // never see the end of its input and the wait would hang.
    host::ChildProcess first, second;
    std::string error;
    const bool started =
        first.start({self, "--child", "drain", "0"}, host::ChildProcess::Pipe::ToChild, &error) &&
        second.start({self, "--child", "drain", "0"}, host::ChildProcess::Pipe::ToChild, &error);
    check(started, "start two draining children: " + error);
    if (!started)
        return;
    check(first.writeAll("abc", 3), "three bytes to the first child");
    check(first.wait() == 0 && first.lastErrorLine() == "read 3 bytes, sum 294",
          "the first child ends while the second runs: [" + first.lastErrorLine() + "]");
    check(second.wait() == 0 && second.lastErrorLine() == "read 0 bytes, sum 0",
          "the second child sees an empty input: [" + second.lastErrorLine() + "]");
}

void aMissingProgramIsNamed() {
    const std::string name = "pyrovane-no-such-program";
    check(!host::programExists(name), name + " does not exist");
    host::ChildProcess child;
    std::string error;
    check(!child.start({name, "-v"}, host::ChildProcess::Pipe::FromChild, &error) &&
              error == name + " was not found",
          "starting a missing program says [" + error + "]");
    check(!child.running() && child.wait() == -1, "nothing runs after a failed start");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && std::wstring(argv[1]) == L"--child")
        return childMain(argc, argv);
    const std::string self = ownPath();
    check(host::programExists(self), "this program exists by its full path");
    argumentsArriveAsGiven(self);
    bytesReachTheChild(self);
    bytesComeFromTheChild(self);
    aChildThatStopsEarlyFailsTheWrite(self);
    twoChildrenDoNotHoldEachOthersPipes(self);
    aMissingProgramIsNamed();
    std::printf("child processes: %d passed, %d failed\n", passes, failures);
    return failures == 0 ? 0 : 1;
}
