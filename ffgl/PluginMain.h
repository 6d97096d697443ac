// The dispatch behind the plugMain export: one host call in, one answer out.
#pragma once

#include "ffgl/FFGL.h"

namespace ffgl {

// Never throws and never trusts a pointer it has not checked for null: bad
// input from the host gets FF_FAIL or the documented default.
FFMixed dispatchPluginCall(FFUInt32 functionCode, FFMixed input, FFInstanceID instance);

}  // namespace ffgl
