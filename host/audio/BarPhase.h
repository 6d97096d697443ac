// Which beat starts the bar, four beats a bar: of the four phases, the one
// whose beats have the most bass onset (the kick on one), the first beat's
// phase when another is not clearly stronger (music mostly starts on a bar).
#pragma once

#include <cstddef>
#include <vector>

namespace host {

// `bassAtBeats`: the bass onset strength at each beat. 0 to 3.
size_t chooseDownbeat(const std::vector<float>& bassAtBeats);

}  // namespace host
