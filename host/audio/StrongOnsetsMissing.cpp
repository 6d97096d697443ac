// The Windows build has no aubio: it finds no onsets.
#include "host/audio/StrongOnsets.h"

namespace host {

struct StrongOnsets::Detector {};

StrongOnsets::StrongOnsets(unsigned) : detector_(std::make_unique<Detector>()) {}
StrongOnsets::~StrongOnsets() = default;
void StrongOnsets::add(const float*, size_t) {}
std::vector<double> StrongOnsets::finish() {
    return {};
}
bool StrongOnsets::available() {
    return false;
}

}  // namespace host
