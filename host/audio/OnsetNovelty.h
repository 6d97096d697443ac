// The curve the beat trackers look for beats in: the onset strength with the
// bass counted three times, less its mean over a quarter second either way,
// in units of its spread over the sounding hops (all 0 when nothing sounds).
// The mean near the envelope's last hop sees only the hops before it, so a
// live tracker can take the curve of the sound so far.
#pragma once

#include <vector>

#include "host/audio/OnsetEnvelope.h"

namespace host {

std::vector<float> onsetNovelty(const OnsetEnvelope& envelope);

}  // namespace host
