// Fuzzes the OSC path: any bytes as a UDP packet, read by liblo into a
// message and routed to an action. A routed tempo lies in the range /bpm
// takes; every refusal is one short plain line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzParameters.h"
#include "fuzz/HostileLine.h"
#include "host/play/OscListener.h"
#include "host/play/OscRouter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<host::ParameterInfo> params = fuzz::parameters();
    static const host::OscRouter router(params);
    // liblo reads the packet in place and wants it 4-byte aligned, as a
    // socket's buffer is.
    std::vector<uint32_t> packet((size + 3) / 4);
    if (size > 0)
        std::memcpy(packet.data(), data, size);
    const host::OscMessage message = host::readOscPacket(packet.data(), size);
    host::ControlAction action;
    std::string error;
    if (!router.route(message, &action, &error)) {
        fuzz::checkLine(error);
        return 0;
    }
    if (action.kind == host::ControlAction::Kind::Bpm &&
        !(action.bpm >= host::kOscMinBpm && action.bpm <= host::kOscMaxBpm))
        std::abort();
    if (action.kind == host::ControlAction::Kind::Set && !action.setting.isText &&
        !std::isfinite(action.setting.value))
        std::abort();
    return 0;
}
