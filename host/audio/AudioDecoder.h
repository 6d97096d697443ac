// A music track decoded by ffmpeg in a process of its own to mono float
// samples at one rate, whatever the file's format: the host reads raw
// 32-bit floats from ffmpeg's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

constexpr uint32_t kAudioSampleRate = 44100;

struct AudioTrack {
    std::vector<float> samples;  // mono, kAudioSampleRate a second
    double seconds() const { return static_cast<double>(samples.size()) / kAudioSampleRate; }
};

// Decodes the first audio stream of `path`. False with one line in `error`
// when ffmpeg cannot start, the file holds no audio stream ("PATH has no
// audio stream": a picture, a silent video) or no audio ffmpeg reads.
bool decodeAudio(const std::string& path, AudioTrack* track, std::string* error);

}  // namespace host
