// "file:" in front of the path keeps ffmpeg from reading a name such as
// "pipe:3" as one of its protocols.
#include "host/audio/AudioDecoder.h"

#include "host/platform/ChildProcess.h"

namespace host {

bool decodeAudio(const std::string& path, AudioTrack* track, std::string* error) {
    ChildProcess decoder;
    std::string why;
    if (!decoder.start(
            {"ffmpeg", "-v", "error", "-nostdin", "-i", "file:" + path, "-map", "0:a:0", "-ac", "1",
             "-ar", std::to_string(kAudioSampleRate), "-f", "f32le", "pipe:1"},
            ChildProcess::Pipe::FromChild, &why)) {
        *error = programExists("ffmpeg") ? why : "ffmpeg is needed to read " + path + ": " + why;
        return false;
    }
    AudioTrack result;
    std::vector<float> block(1 << 16);
    for (;;) {
        const size_t bytes = decoder.readFull(block.data(), block.size() * sizeof(float));
        result.samples.insert(result.samples.end(), block.begin(),
                              block.begin() + static_cast<long>(bytes / sizeof(float)));
        if (bytes < block.size() * sizeof(float))
            break;
    }
    const int code = decoder.wait();
    if (code != 0 || result.samples.empty()) {
        // A picture or a silent video: ffmpeg reads the file, finds no sound
        // in it and adds advice about its own command line, which is ours.
        if (decoder.errorText().find("matches no streams") != std::string::npos) {
            *error = path + " has no audio stream";
            return false;
        }
        const std::string said = decoder.lastErrorLine();
        *error = path + " is not audio ffmpeg can read" + (said.empty() ? "" : ": " + said);
        return false;
    }
    *track = std::move(result);
    return true;
}

}  // namespace host
