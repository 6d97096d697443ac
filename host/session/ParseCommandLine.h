// One command's words through its CLI11 options and its finish step, for the
// tests and tools that hold the words as a list (first word first).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace host {

// False with one line in `error` for words the command does not take.
template <class CommandLine, class Options>
bool parseCommandLine(const char* description, const char* name,
                      const std::vector<std::string>& args, Options* options, std::string* error) {
    CLI::App app(description, name);
    CommandLine commandLine(app);
    // CLI11 takes the words last first.
    std::vector<std::string> words(args.rbegin(), args.rend());
    try {
        app.parse(words);
    } catch (const CLI::Error& e) {
        if (error)
            *error = e.what();
        return false;
    }
    return commandLine.finish(options, error);
}

}  // namespace host
