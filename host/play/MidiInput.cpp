/*
 * Opens a MIDI input through RtMidi and buffers what it receives. start() chooses a port, installs
 * a callback that carries this object as its user data, and opens the port; the callback, on
 * RtMidi's thread, calls push(), which appends to a queue under a mutex. The frame loop calls
 * take() to collect the whole queue at once. stop() cancels the callback before the port is closed
 * and freed, and the destructor calls it.
 */
#include "host/play/MidiInput.h"

#include <RtMidi.h>
#include <alsa/asoundlib.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "base/Fail.h"

namespace host {

namespace {

// RtMidi's time stamp, the first argument, is not used.
void onMessage(double, std::vector<unsigned char>* message, void* self) {
    if (message)
        static_cast<MidiInput*>(self)->push(*message);
}

// RtMidi reports through this instead of printing or throwing once a port
// is open; start() catches what it throws before then.
void onError(RtMidiError::Type, const std::string&, void*) {}

// Installed as ALSA's error handler while the input opens, so its lines are dropped.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA and RtMidi print their own lines when there is no sequencer; the
// player says it once, in its own words, so they are held back while the
// input opens.
class QuietMidiSetup {
  public:
    // cerr writes into the held string stream while this object lives; the old buffer comes back
    // in the destructor, after ALSA's handler is reset.
    QuietMidiSetup() : saved_(std::cerr.rdbuf(held_.rdbuf())) {
        snd_lib_error_set_handler(&quietAlsa);
    }
    ~QuietMidiSetup() {
        snd_lib_error_set_handler(nullptr);
        std::cerr.rdbuf(saved_);
    }
    QuietMidiSetup(const QuietMidiSetup&) = delete;
    QuietMidiSetup& operator=(const QuietMidiSetup&) = delete;

  private:
    std::ostringstream held_;
    std::streambuf* saved_;
};

using tolix::fail;

}  // namespace

MidiInput::MidiInput() = default;

MidiInput::~MidiInput() {
    stop();
}

bool MidiInput::start(const std::string& port, std::string* error) {
    // A second start replaces the port already open.
    stop();
    // Held for the whole of start, including its early failure returns.
    const QuietMidiSetup quiet;
    try {
        auto in = std::make_unique<RtMidiIn>(RtMidi::UNSPECIFIED, "pyrovane-host");
        const unsigned count = in->getPortCount();
        int chosen = -1;
        if (port.empty()) {
            chosen = count > 0 ? 0 : -1;
        } else {
            char* end = nullptr;
            const long number = std::strtol(port.c_str(), &end, 10);
            // Only text that is wholly a number of 0 or more picks by number; "2x" or "-1" fall
            // through to the name search.
            if (*end == '\0' && number >= 0) {
                // With two ports, "3" fails with "(there are 2)".
                if (static_cast<unsigned long>(number) >= count)
                    return fail(error, "no MIDI input port " + port + " (there are " +
                                           std::to_string(count) + ")");
                chosen = static_cast<int>(number);
            } else {
                // The first port whose name contains the text, matched exactly as written.
                for (unsigned i = 0; i < count && chosen < 0; ++i) {
                    if (in->getPortName(i).find(port) != std::string::npos)
                        chosen = static_cast<int>(i);
                }
                if (chosen < 0)
                    return fail(error, "no MIDI input port named like \"" + port + "\"");
            }
        }
        // The callback is in place before the port opens, so no message arrives without it.
        in->setCallback(&onMessage, this);
        // No sysex or active sensing; timing messages come through: they are
        // the MIDI clock.
        in->ignoreTypes(true, false, true);
        if (chosen >= 0) {
            portName_ = in->getPortName(static_cast<unsigned>(chosen));
            in->openPort(static_cast<unsigned>(chosen), "pyrovane-host in");
        } else {
            portName_ = "pyrovane-host in (a port of our own: connect a controller to it)";
            in->openVirtualPort("pyrovane-host in");
        }
        // Set only after the port is open, so failures while opening still throw and reach the
        // catch below.
        in->setErrorCallback(&onError, nullptr);
        in_ = std::move(in);
        return true;
    } catch (const RtMidiError& e) {
        return fail(error, "no MIDI system (" + e.getMessage() + "); MIDI control is off");
    }
}

void MidiInput::stop() {
    if (!in_)
        return;
    // Errors while closing are ignored; the input is released either way.
    try {
        in_->cancelCallback();
        in_->closePort();
    } catch (const RtMidiError&) {
    }
    in_.reset();
    portName_.clear();
}

void MidiInput::push(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Past 4096 waiting messages new ones are dropped until the frame loop takes the queue.
    if (queue_.size() < kQueueLimit)
        queue_.push_back(bytes);
}

std::vector<std::vector<uint8_t>> MidiInput::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::vector<uint8_t>> messages;
    // The swap hands over the messages in arrival order and leaves the queue empty for the
    // callback.
    messages.swap(queue_);
    return messages;
}

}  // namespace host
