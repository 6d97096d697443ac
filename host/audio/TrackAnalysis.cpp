// "file:" in front of the path keeps ffmpeg from reading a name such as
// "pipe:3" as one of its protocols.
#include "host/audio/TrackAnalysis.h"

#include <initializer_list>

#include "host/audio/StrongOnsets.h"
#include "host/platform/ChildProcess.h"

namespace host {

namespace {

// 16,384 floats (64 KiB) a read: the only decoded sound held at once.
constexpr size_t kBlock = 1 << 14;

// True when any of `words` appears anywhere in `text`; an empty list gives false.
bool saidAny(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text.find(word) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

bool analyseTrack(const std::string& path, bool wantOnsets, TrackAnalysis* analysis,
                  std::string* error) {
    ChildProcess decoder;
    std::string why;
    // First audio stream only, one channel at the envelope's rate, raw little-endian 32-bit floats
    // on standard output; the failure message blames a missing ffmpeg only when programExists
    // finds none.
    if (!decoder.start({"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + path, "-map", "0:a:0",
                        "-af", kTrackTimelineFilter, "-ac", "1", "-ar",
                        std::to_string(kEnvelopeSampleRate), "-f", "f32le", "pipe:1"},
                       ChildProcess::Pipe::FromChild, &why)) {
        *error = programExists("ffmpeg") ? why : "ffmpeg is needed to read " + path + ": " + why;
        return false;
    }
    OnsetEnvelopeBuilder envelope;
    StrongOnsets onsets(kEnvelopeSampleRate);
    std::vector<float> block(kBlock);
    for (;;) {
        const size_t bytes = decoder.readFull(block.data(), block.size() * sizeof(float));
        const size_t count = bytes / sizeof(float);
        envelope.add(block.data(), count);
        if (wantOnsets)
            onsets.add(block.data(), count);
        // A read shorter than a block is taken as the end of the stream; bytes past its last whole
        // float are dropped by the division.
        if (bytes < block.size() * sizeof(float))
            break;
    }
    const int code = decoder.wait();
    TrackAnalysis result;
    result.envelope = envelope.finish();
    const std::string said = decoder.errorText();
    // A clean exit that yielded no samples is a failure too.
    if (code != 0 || result.envelope.samples == 0) {
        if (saidAny(said, {"matches no streams"}))
            *error = path + " has no audio stream";
        else {
            const std::string last = decoder.lastErrorLine();
            *error = path + " is not audio ffmpeg can read" + (last.empty() ? "" : ": " + last);
        }
        return false;
    }
    // Decoding errors ffmpeg got past leave a usable track: the call succeeds, keeping the last
    // error line as the damage.
    if (saidAny(said, {"Error while decoding", "Invalid data", "Header missing", "corrupt"}))
        result.damage = decoder.lastErrorLine();
    // The caller's analysis is written only on success; every failure above leaves it untouched.
    if (wantOnsets)
        result.onsets = onsets.finish();
    *analysis = std::move(result);
    return true;
}

}  // namespace host
