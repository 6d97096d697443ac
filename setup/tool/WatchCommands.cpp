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

#include "setup/FileAccess.h"
#include "setup/SetupCache.h"
#include "setup/SetupCandidate.h"
#include "setup/SetupChoice.h"
#include "setup/tool/SetupCommands.h"
#include "setup/tool/SetupPrinting.h"

namespace setuptool {

namespace {

std::string timeText(int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    // std::gmtime returns null when the time cannot be broken down on this platform. The raw
    // seconds are then shown instead. Its result points at shared static storage and is used at
    // once.
    const std::tm* utc = std::gmtime(&time);
    if (!utc)
        return std::to_string(seconds);
    char text[32];
    // The "YYYY-MM-DD HH:MM:SS" form is 19 characters, well within the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", utc);
    return text;
}

// What the watcher makes of one candidate before reading it.
struct CandidateState {
    tolix::SetupCandidate candidate;
    bool exists = false;
    int64_t modified = 0;
    int64_t size = 0;
    // Stays "missing" whenever statFile fails. Otherwise lookAtCandidates overwrites it.
    const char* status = "missing";
};

// Only stats each candidate, never reads or parses it, keeping listSetupCandidates' order. A file
// that exists is "usable" when usableSetupFileSize accepts its size. Otherwise it is "empty" for a
// size of 0 or less and "too large" for anything else.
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

// SetupMatch::None and any value outside the four listed both fall through to "none".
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
    // Callers pass only files with no setup or a setup without slices. So the last case means the
    // parser kept no slice yet reported no error.
    if (!file.setup)
        return "unreadable";
    if (!file.setup->error.empty())
        return file.setup->error;
    return "no usable slices";
}

// Carries the slice count, not the slices themselves. The full rendering is kept for the picked
// setup.
nlohmann::ordered_json setupSummaryJson(const tolix::Setup& setup) {
    nlohmann::ordered_json summary = setupFileJson(setup);
    summary["slices"] = setup.slices.size();
    summary["hash"] = hashText(setup.hash);
    return summary;
}

// One line per published setup; the picked one is printed in full.
void printSetupSummary(const tolix::Setup& setup) {
    // Two lines per setup: name, composition, slice count (with "s" unless exactly one), kind, UTC
    // time and hash, then the path indented beneath.
    std::printf("%s  %s x %s  %zu slice%s  %s  %s UTC  hash %s\n      %s\n", setup.name.c_str(),
                doubleText(setup.width).c_str(), doubleText(setup.height).c_str(),
                setup.slices.size(), setup.slices.size() == 1 ? "" : "s",
                kindText(setup.fromPreferences), timeText(setup.modified).c_str(),
                hashText(setup.hash).c_str(), setup.path.c_str());
}

}  // namespace

// The JSON branch returns before any text is written, so the two forms never mix on stdout.
int runCandidates(const WatchOptions& options) {
    const std::vector<CandidateState> states = lookAtCandidates(options.documents);
    if (options.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const CandidateState& state : states) {
            list.push_back({{"path", state.candidate.path},
                            {"fromPreferences", state.candidate.fromPreferences},
                            {"exists", state.exists},
                            {"modified", state.modified},
                            {"size", state.size},
                            {"status", state.status}});
        }
        const nlohmann::ordered_json root = {{"documents", options.documents},
                                             {"candidates", std::move(list)}};
        std::fputs(jsonText(root).c_str(), stdout);
        return 0;
    }
    std::printf("Documents folder: %s\n", options.documents.c_str());
    for (const CandidateState& state : states) {
        if (state.exists) {
            // The size is right-aligned in ten columns. Missing files get a shorter line with no
            // time or size.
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

int runPick(const WatchOptions& options) {
    const int width = options.width;
    const int height = options.height;
    // One poll of the watcher from an empty cache, then the renderer's choice.
    tolix::SetupCache cache;
    // A fresh cache means every candidate is read as on the watcher's first poll. Nothing is
    // carried over from an earlier run.
    tolix::refreshSetupCache(cache, tolix::listSetupCandidates(options.documents));
    const std::vector<std::shared_ptr<const tolix::Setup>> published = tolix::newestFirst(cache);
    const tolix::SetupChoice choice = tolix::chooseSetup(published, width, height);
    // choice.index indexes the same published vector that chooseSetup was given. Any negative
    // index means nothing was picked. The pointer stays valid while published holds its
    // shared_ptrs.
    const tolix::Setup* picked =
        choice.index >= 0 ? published[static_cast<size_t>(choice.index)].get() : nullptr;

    if (options.json) {
        using Json = nlohmann::ordered_json;
        Json publishedJson = Json::array();
        for (const auto& setup : published)
            publishedJson.push_back(setupSummaryJson(*setup));
        Json unpublished = Json::array();
        // Entries whose setup has at least one slice are the published ones and are skipped. Only
        // unreadable, failed or empty files are listed, in the cache's iteration order.
        for (const auto& [path, file] : cache) {
            if (file.setup && !file.setup->slices.empty())
                continue;
            unpublished.push_back({{"path", path}, {"reason", unpublishedReason(file)}});
        }
        // Stays null when nothing is picked, so the output holds "picked": null rather than
        // omitting the key.
        Json pickedJson = nullptr;
        if (picked) {
            pickedJson = {{"index", choice.index},
                          {"reason", matchText(choice.match)},
                          {"setup", setupJson(*picked)}};
        }
        const Json root = {{"documents", options.documents},
                           {"width", width},
                           {"height", height},
                           {"published", std::move(publishedJson)},
                           {"unpublished", std::move(unpublished)},
                           {"picked", std::move(pickedJson)}};
        std::fputs(jsonText(root).c_str(), stdout);
        return 0;
    }

    std::printf("Output %d x %d, Documents folder: %s\n", width, height, options.documents.c_str());
    std::printf("Published, newest first:%s\n", published.empty() ? " none" : "");
    for (size_t i = 0; i < published.size(); ++i) {
        std::printf("  %zu. ", i + 1);
        printSetupSummary(*published[i]);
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
    // After the one-line summaries, the picked setup is printed in full, field by field and point
    // by point.
    std::fputs(setupText(*picked).c_str(), stdout);
    return 0;
}

}  // namespace setuptool
