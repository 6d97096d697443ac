// pyrovane-setup candidates / pick: what the watcher would find under a
// Documents folder and which setup the renderer would take for an output size.
// Both run the watcher's own listing, cache and choice code once, on this
// thread, so they answer exactly what the plugin would.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "setup/PathUtils.h"
#include "setup/SetupCache.h"
#include "setup/SetupCandidate.h"
#include "setup/SetupChoice.h"
#include "setup/tool/SetupCommands.h"
#include "setup/tool/SetupPrinting.h"

namespace setuptool {

namespace {

struct WatchOptions {
    std::string documents;
    bool json = false;
    std::vector<const char*> positional;
};

bool parseOptions(int argc, char** argv, WatchOptions& options) {
    bool documentsGiven = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            options.json = true;
        } else if (std::strcmp(argv[i], "--documents") == 0) {
            if (i + 1 >= argc)
                return false;
            options.documents = argv[++i];
            documentsGiven = true;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return false;
        } else {
            options.positional.push_back(argv[i]);
        }
    }
    if (!documentsGiven)
        options.documents = tolix::documentsFolder();
    return true;
}

bool parseSize(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < -1000000 || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

std::string timeText(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    const std::tm* utc = std::gmtime(&time);
    if (!utc)
        return std::to_string(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", utc);
    return text;
}

// What the watcher makes of one candidate before reading it.
struct CandidateState {
    tolix::SetupCandidate candidate;
    bool exists = false;
    int64_t modified = 0;
    int64_t size = 0;
    const char* status = "missing";
};

std::vector<CandidateState> lookAtCandidates(const std::string& documents) {
    std::vector<CandidateState> states;
    for (tolix::SetupCandidate& candidate : tolix::listSetupCandidates(documents)) {
        CandidateState state;
        state.candidate = std::move(candidate);
        state.exists = tolix::statFile(state.candidate.path, state.modified, state.size);
        if (state.exists) {
            state.status = tolix::usableSetupFileSize(state.size)
                               ? "usable"
                               : (state.size <= 0 ? "empty" : "too large");
        }
        states.push_back(std::move(state));
    }
    return states;
}

const char* kindText(bool fromPreferences) {
    return fromPreferences ? "preferences" : "preset";
}

const char* matchText(tolix::SetupMatch match) {
    switch (match) {
        case tolix::SetupMatch::SameSize:
            return "same size";
        case tolix::SetupMatch::SameAspect:
            return "same aspect";
        case tolix::SetupMatch::Newest:
            return "newest";
        case tolix::SetupMatch::None:
            break;
    }
    return "none";
}

// Why a file that was read does not reach the renderer.
std::string unpublishedReason(const tolix::CachedFile& file) {
    if (!file.setup)
        return "unreadable";
    if (!file.setup->error.empty())
        return file.setup->error;
    return "no usable slices";
}

// One line per published setup; the picked one is printed in full.
void printSetupSummary(const tolix::Setup& setup, bool json) {
    if (json) {
        std::printf("{\"name\": %s, \"path\": %s, \"fromPreferences\": %s, \"modified\": %" PRId64
                    ", \"width\": %s, \"height\": %s, \"slices\": %zu, \"hash\": \"%s\"}",
                    jsonString(setup.name).c_str(), jsonString(setup.path).c_str(),
                    setup.fromPreferences ? "true" : "false", setup.modified,
                    jsonNumber(setup.width).c_str(), jsonNumber(setup.height).c_str(),
                    setup.slices.size(), hashText(setup.hash).c_str());
        return;
    }
    std::printf("%s  %s x %s  %zu slice%s  %s  %s UTC  hash %s\n      %s\n", setup.name.c_str(),
                doubleText(setup.width).c_str(), doubleText(setup.height).c_str(),
                setup.slices.size(), setup.slices.size() == 1 ? "" : "s",
                kindText(setup.fromPreferences), timeText(setup.modified).c_str(),
                hashText(setup.hash).c_str(), setup.path.c_str());
}

}  // namespace

int runCandidates(int argc, char** argv) {
    WatchOptions options;
    if (!parseOptions(argc, argv, options) || !options.positional.empty()) {
        std::fputs("usage: pyrovane-setup candidates [--documents DIR] [--json]\n", stderr);
        return 2;
    }
    const std::vector<CandidateState> states = lookAtCandidates(options.documents);
    if (options.json) {
        std::printf("{\"documents\": %s, \"candidates\": [", jsonString(options.documents).c_str());
        for (size_t i = 0; i < states.size(); ++i) {
            const CandidateState& state = states[i];
            std::printf(
                "%s\n  {\"path\": %s, \"fromPreferences\": %s, \"exists\": %s, "
                "\"modified\": %" PRId64 ", \"size\": %" PRId64 ", \"status\": \"%s\"}",
                i ? "," : "", jsonString(state.candidate.path).c_str(),
                state.candidate.fromPreferences ? "true" : "false", state.exists ? "true" : "false",
                state.modified, state.size, state.status);
        }
        std::printf("%s]}\n", states.empty() ? "" : "\n");
        return 0;
    }
    std::printf("Documents folder: %s\n", options.documents.c_str());
    for (const CandidateState& state : states) {
        if (state.exists) {
            std::printf("  %-11s  %-9s  %s UTC  %10" PRId64 " bytes  %s\n",
                        kindText(state.candidate.fromPreferences), state.status,
                        timeText(state.modified).c_str(), state.size, state.candidate.path.c_str());
        } else {
            std::printf("  %-11s  %-9s  %s\n", kindText(state.candidate.fromPreferences),
                        state.status, state.candidate.path.c_str());
        }
    }
    return 0;
}

int runPick(int argc, char** argv) {
    WatchOptions options;
    int width = 0;
    int height = 0;
    if (!parseOptions(argc, argv, options) || options.positional.size() != 2 ||
        !parseSize(options.positional[0], width) || !parseSize(options.positional[1], height)) {
        std::fputs("usage: pyrovane-setup pick WIDTH HEIGHT [--documents DIR] [--json]\n", stderr);
        return 2;
    }
    // One poll of the watcher from an empty cache, then the renderer's choice.
    tolix::SetupCache cache;
    tolix::refreshSetupCache(cache, tolix::listSetupCandidates(options.documents));
    const std::vector<std::shared_ptr<const tolix::Setup>> published = tolix::newestFirst(cache);
    const tolix::SetupChoice choice = tolix::chooseSetup(published, width, height);
    const tolix::Setup* picked =
        choice.index >= 0 ? published[static_cast<size_t>(choice.index)].get() : nullptr;

    if (options.json) {
        std::printf("{\"documents\": %s, \"width\": %d, \"height\": %d,\n\"published\": [",
                    jsonString(options.documents).c_str(), width, height);
        for (size_t i = 0; i < published.size(); ++i) {
            std::printf("%s\n  ", i ? "," : "");
            printSetupSummary(*published[i], true);
        }
        std::printf("],\n\"unpublished\": [");
        bool first = true;
        for (const auto& [path, file] : cache) {
            if (file.setup && !file.setup->slices.empty())
                continue;
            std::printf("%s\n  {\"path\": %s, \"reason\": %s}", first ? "" : ",",
                        jsonString(path).c_str(), jsonString(unpublishedReason(file)).c_str());
            first = false;
        }
        std::printf("],\n\"picked\": ");
        if (picked) {
            std::printf("{\"index\": %d, \"reason\": \"%s\", \"setup\": %s}}\n", choice.index,
                        matchText(choice.match), setupJson(*picked).c_str());
        } else {
            std::printf("null}\n");
        }
        return 0;
    }

    std::printf("Output %d x %d, Documents folder: %s\n", width, height, options.documents.c_str());
    std::printf("Published, newest first:%s\n", published.empty() ? " none" : "");
    for (size_t i = 0; i < published.size(); ++i) {
        std::printf("  %zu. ", i + 1);
        printSetupSummary(*published[i], false);
    }
    for (const auto& [path, file] : cache) {
        if (file.setup && !file.setup->slices.empty())
            continue;
        std::printf("  not published (%s): %s\n", unpublishedReason(file).c_str(), path.c_str());
    }
    if (!picked) {
        std::printf("Picked: nothing (no setup is published)\n");
        return 0;
    }
    std::printf("Picked: %s (%s)\n", picked->name.c_str(), matchText(choice.match));
    std::fputs(setupText(*picked).c_str(), stdout);
    return 0;
}

}  // namespace setuptool
