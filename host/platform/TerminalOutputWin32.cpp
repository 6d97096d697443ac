// The C runtime's _isatty is true for every character device, the null
// device among them, so only GetConsoleMode tells a console apart.
#include <io.h>
#include <windows.h>

#include "host/platform/TerminalOutput.h"

namespace host {

bool isRedrawableTerminal(std::FILE* out) {
    if (!out)
        return false;
    const int fd = _fileno(out);
    if (fd < 0 || !_isatty(fd))
        return false;
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode))
        return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)
        return true;
    return SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace host
