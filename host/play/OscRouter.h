// OSC addresses to actions, with no sockets: `/param/<name> value` sets a
// parameter (a number, an option text, true or false), `/press/<name>`
// presses one, `/bpm f` sets the tempo, `/tap` taps it and `/preset/<n>` or
// `/preset/<name>` recalls a slot of the bank. `<name>` is the
// parameter's name in lower case with every run of other characters turned
// into one '-' ("Hold Fire" is `hold-fire`). Addresses and texts from the
// packet appear in error lines only as short escaped excerpts.
#pragma once

#include <string>
#include <vector>

#include "host/instance/PluginLibrary.h"
#include "host/play/ControlAction.h"

namespace host {

// The tempi `/bpm` takes; anything else (0, a negative or denormal number,
// NaN, an infinity, a huge one) changes nothing.
constexpr double kOscMinBpm = 20.0, kOscMaxBpm = 999.0;

// One argument as it came: OSC type tag and value.
struct OscArgument {
    char type = 'f';  // 'f', 'd', 'i', 'h', 's', 'S', 'T', 'F' or any other tag
    double number = 0.0;
    std::string text;
};

struct OscMessage {
    std::string path;
    std::vector<OscArgument> arguments;
};

// "Hold Fire" -> "hold-fire", "< >" -> "-". Where two parameters fold to the
// same name, the router numbers the later one ("-2", "hold-2").
std::string oscName(const std::string& parameterName);

class OscRouter {
  public:
    explicit OscRouter(const std::vector<ParameterInfo>& params);

    // The action `message` asks for. False with one line in `error` for an
    // unknown address or arguments the address does not take.
    bool route(const OscMessage& message, ControlAction* action, std::string* error) const;

    // Every address this plugin answers to, for the panel: "/param/scale".
    std::vector<std::string> addresses() const;
    // A line for each parameter whose name folded onto an earlier one's, with
    // the numbered address it answers to instead.
    const std::vector<std::string>& clashes() const { return clashes_; }

  private:
    const ParameterInfo* find(const std::string& name) const;

    std::vector<ParameterInfo> params_;
    std::vector<std::string> names_;  // oscName of each parameter, by position in params_
    std::vector<std::string> clashes_;
};

}  // namespace host
