// The parameter list a plugin reports, written out for people (an aligned
// table or Markdown) and for programs (JSON).
#pragma once

#include <string>
#include <vector>

#include "host/instance/PluginLibrary.h"

namespace host {

// "event", "float", "option", ... ; "type N" for a code we have no word for.
std::string parameterTypeName(uint32_t type);

// The shortest decimal text that reads back as the same float ("0.12", "2.5",
// "-180"); "nan", "inf" and "-inf" for the rest.
std::string formatNumber(float value);

// Columns: index, name, type, default, range, group, options.
std::string parameterTable(const std::vector<ParameterInfo>& params);

// A Markdown table for a parameter reference: name, kind, default, range,
// group and options, one row per parameter.
std::string parameterMarkdown(const std::vector<ParameterInfo>& params);

// One object with the plugin's id and name and a "parameters" array.
std::string parameterJson(const std::string& id, const std::string& name,
                          const std::vector<ParameterInfo>& params);

}  // namespace host
