/*
 * Sorts command-line paths into kinds by exact words and by ending. inputKind checks empty, then
 * "pattern", then ".png"; outputKind checks "none", then ".mp4", then ".mov". Each falls back to
 * its last kind, so any unrecognised name counts as a video or a folder.
 */
#include "host/session/MediaKind.h"

#include <algorithm>

#include "base/Ascii.h"

namespace host {

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    if (text.size() < tail.size())
        return false;
    // Only the text's characters are lowered, so the suffix must be given in lower case;
    // "CLIP.PNG" matches ".png".
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [](char a, char b) { return a == tolix::lowerAscii(b); });
}

}  // namespace

InputKind inputKind(const std::string& input) {
    if (input.empty())
        return InputKind::None;
    if (input == "pattern")
        return InputKind::Pattern;
    return endsWith(input, ".png") ? InputKind::Png : InputKind::Video;
}

OutputKind outputKind(const std::string& out) {
    if (out == "none")
        return OutputKind::None;
    if (endsWith(out, ".mp4"))
        return OutputKind::Mp4;
    if (endsWith(out, ".mov"))
        return OutputKind::Mov;
    return OutputKind::PngFolder;
}

}  // namespace host
