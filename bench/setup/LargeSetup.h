// A large Advanced Output file made up in the host's vocabulary, for
// benchmarks: many screens, thousands of slices and polygons with warpers,
// output rectangles and masks, as a big show's file looks.
#pragma once

#include <string>

namespace setupbench {

// Well-formed XML (expat must read all of it). About 2.5 KB per slice.
std::string makeLargeSetup(int screens, int slicesPerScreen);

}  // namespace setupbench
