// Whether an output stream is a terminal that a line can be redrawn on in
// place: "\r" goes back to the start of the line and "ESC [ K" wipes the
// rest of it.
#pragma once

#include <cstdio>

namespace host {

// False for a pipe, a file or the null device. On Windows a console takes
// the escape sequence once its virtual-terminal processing is on, which this
// turns on; a console that cannot do it counts as no terminal.
bool isRedrawableTerminal(std::FILE* out);

}  // namespace host
