// The program's only log path: lines go to the callback the host handed over
// through the SetLogCallback export, and are dropped when there is none.
#pragma once

namespace tolix {

typedef void (*HostLogCallback)(const char* line);

// Process-wide; set from the SetLogCallback export (null switches logging off).
void setHostLogCallback(HostLogCallback callback);
HostLogCallback hostLogCallback();

// Formats printf-style into a 1024-byte buffer (longer lines are cut to 1023
// characters) and hands the line to the host. No newline is added.
void hostLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

}  // namespace tolix
