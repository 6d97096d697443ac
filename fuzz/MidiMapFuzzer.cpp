// Fuzzes the MIDI mapping reader: any bytes as a mapping file, then a few
// messages through whatever it bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzParameters.h"
#include "fuzz/HostileLine.h"
#include "host/play/MidiMap.h"

// Each input is read as a mapping file, and every binding it produces then gets one synthetic
// message, so a crash in either reading or dispatch shows up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the parameter list is built once for the process and shared by every input.
    static const std::vector<host::ParameterInfo> params = fuzz::parameters();
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::MidiMap map(params);
    std::vector<std::string> errors;
    const bool loaded = map.loadText(text, "fuzz.json", &errors);
    // A failed load must leave exactly one error line and no bindings; any other mix aborts.
    if (!loaded && (errors.size() != 1 || !map.bindings().empty()))
        std::abort();
    fuzz::checkLines(errors);
    std::vector<host::ControlAction> actions;
    for (const host::MidiBinding& binding : map.bindings()) {
        // Each binding must hold a channel from 1 to 16, a number from 0 to 127 and an index into
        // params before it is turned into bytes.
        if (binding.channel < 1 || binding.channel > 16 || binding.number < 0 ||
            binding.number > 127 || binding.index >= params.size())
            std::abort();
        // Note bindings get note-on (0x90) and others control change (0xB0), with the channel
        // minus one in the low nibble: channel 3 as a note gives 0x92.
        const uint8_t status = (binding.control == host::MidiBinding::Control::Note ? 0x90 : 0xB0) |
                               static_cast<uint8_t>(binding.channel - 1);
        const uint8_t message[3] = {status, static_cast<uint8_t>(binding.number), 100};
        // The value byte is always 100, and actions pile up in one vector across all bindings.
        map.receive(message, sizeof message, &actions);
    }
    return 0;
}
