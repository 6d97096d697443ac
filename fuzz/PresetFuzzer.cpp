// Fuzzes the preset reader: any bytes as a preset file. It must neither
// crash nor recurse, and every line it reports is short and plain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzParameters.h"
#include "fuzz/HostileLine.h"
#include "host/instance/PresetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<host::ParameterInfo> params = fuzz::parameters();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::ParameterSetting> settings;
    std::vector<std::string> errors, warnings;
    const bool loaded = host::parsePreset(text, "fuzz.json", params, &settings, &errors, &warnings);
    if (!loaded && (errors.size() != 1 || !settings.empty()))
        std::abort();
    fuzz::checkLines(errors);
    fuzz::checkLines(warnings);
    for (const host::ParameterSetting& setting : settings) {
        if (setting.index >= params.size())
            std::abort();
    }
    return 0;
}
