// The MIDI input port (RtMidi, through ALSA's sequencer). RtMidi's callback
// runs on its own thread and hands every message, as raw bytes, to push();
// the frame loop takes them. With no MIDI system at all, start() fails with
// one line and the player runs on without MIDI.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RtMidiIn;

namespace host {

class MidiInput {
  public:
    MidiInput();
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // `port` empty: the first input port, or a port of our own that other
    // programs connect to when there is none; a number: that port; else the
    // first port whose name holds the text. False with one line in `error`.
    bool start(const std::string& port, std::string* error);
    void stop();
    bool running() const { return in_ != nullptr; }
    // The port listened to, once started.
    const std::string& portName() const { return portName_; }

    // One MIDI message as the device sent it; any thread.
    void push(const std::vector<uint8_t>& bytes);
    // Every message since the last call, oldest first.
    std::vector<std::vector<uint8_t>> take();

    static constexpr size_t kQueueLimit = 4096;

  private:
    std::unique_ptr<RtMidiIn> in_;
    std::string portName_;
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> queue_;
};

}  // namespace host
