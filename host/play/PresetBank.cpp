/*
 * Lists a folder's .json files as numbered slots, looks a slot up by number or name, picks a file
 * path for a new slot, and remembers which preset files failed to load. scan rebuilds slots_ from
 * the folder and takes each slot's mark from failed_, which lasts across rescans, while markFailed
 * updates failed_ and any slot with that path. A slot's number is its position in slots_, so the
 * numbers can change after a rescan when files come or go.
 */
#include "host/play/PresetBank.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/play/OscRouter.h"

namespace host {

namespace {

// "03-blue-gas" -> "blue-gas"; a name of digits alone stays.
std::string slotName(const std::string& stem) {
    // Skips the leading digits: in "03-blue-gas" they end at 2, stem[2] is '-', and the name is
    // "blue-gas".
    size_t at = 0;
    while (at < stem.size() && std::isdigit(static_cast<unsigned char>(stem[at])))
        ++at;
    // The stem stays whole when it has no leading digits, is nothing but digits, or its digits are
    // not followed by '-', ' ' or '_': "3d-blob" stays "3d-blob".
    if (at == 0 || at >= stem.size() || (stem[at] != '-' && stem[at] != ' ' && stem[at] != '_'))
        return stem;
    return stem.substr(at + 1);
}

// Nine digits or more do not count as a number, so find looks such a name up among the slot names
// instead.
bool allDigits(const std::string& text) {
    return !text.empty() && text.size() < 9 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

}  // namespace

void PresetBank::scan() {
    slots_.clear();
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With the error_code form, a missing or unreadable folder yields no entries, and an error
    // while advancing ends the listing there.
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
         it.increment(error)) {
        // An entry whose type cannot be read counts as not a regular file and is skipped.
        std::error_code typeError;
        if (it->path().extension() == ".json" && it->is_regular_file(typeError))
            files.push_back(it->path());
    }
    // The directory's order is unspecified; sorting the paths as text gives the slot order, in
    // which "10-x" comes before "9-x", which is why newSlotPath pads one-digit numbers to two.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        PresetSlot slot;
        slot.path = file.string();
        slot.name = slotName(file.stem().string());
        // The mark comes from failed_ by exact path, so it outlives the rescan.
        slot.failed = std::find(failed_.begin(), failed_.end(), slot.path) != failed_.end();
        slots_.push_back(slot);
    }
}

const PresetSlot* PresetBank::slot(int number) const {
    // 0, negative numbers and numbers past the last slot give null.
    if (number < 1 || static_cast<size_t>(number) > slots_.size())
        return nullptr;
    return &slots_[static_cast<size_t>(number - 1)];
}

int PresetBank::find(const std::string& name) const {
    if (allDigits(name)) {
        // No bank has a million slots; longer numbers would overflow.
        if (name.size() > 6)
            return 0;
        // At most six digits always fit an int; "007" finds slot 7.
        const int number = std::atoi(name.c_str());
        return slot(number) ? number : 0;
    }
    // An exact name match is looked for over all slots first, so it wins over an earlier slot that
    // only matches in OSC form.
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == name)
            return static_cast<int>(i + 1);
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!name.empty() && oscName(slots_[i].name) == oscName(name))
            return static_cast<int>(i + 1);
    }
    return 0;
}

std::string PresetBank::newSlotPath(const std::string& name) const {
    std::string safe;
    // "a/b:c" becomes "a-b-c"; bytes 128 and above are kept as they are, so the bytes of a UTF-8
    // name pass through unchanged.
    for (const char c : name.empty() ? std::string("preset") : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        safe += (std::isalnum(byte) || c == ' ' || c == '_' || c == '-' || byte >= 128) ? c : '-';
    }
    // After the highest number in front of a file name, so the new slot
    // comes last.
    size_t number = slots_.size() + 1;
    // Reads at most six leading digits of each stem; with slots "03-x" and "07-y", number is
    // max(3, 4, 8) = 8.
    for (const PresetSlot& slot : slots_) {
        const std::string stem = std::filesystem::path(slot.path).stem().string();
        size_t digits = 0;
        while (digits < stem.size() && digits < 6 &&
               std::isdigit(static_cast<unsigned char>(stem[digits])))
            ++digits;
        if (digits > 0)
            number = std::max(number, static_cast<size_t>(std::stoul(stem.substr(0, digits))) + 1);
    }
    std::string path;
    std::error_code error;
    // 8 becomes "08-name.json"; when that path already exists, the next number is tried.
    do {
        const std::string digits = std::to_string(number++);
        path = (std::filesystem::path(folder_) /
                ((digits.size() < 2 ? "0" + digits : digits) + "-" + safe + ".json"))
                   .string();
    } while (std::filesystem::exists(path, error));
    return path;
}

void PresetBank::markFailed(const std::string& path, bool failed) {
    // Removing before adding keeps each path in failed_ at most once.
    failed_.erase(std::remove(failed_.begin(), failed_.end(), path), failed_.end());
    if (failed)
        failed_.push_back(path);
    for (PresetSlot& slot : slots_) {
        if (slot.path == path)
            slot.failed = failed;
    }
}

bool PresetBank::failed(const std::string& path) const {
    return std::find(failed_.begin(), failed_.end(), path) != failed_.end();
}

std::string PresetBank::defaultFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // $XDG_DATA_HOME counts only when it is an absolute path; an empty or relative value falls
    // through to $HOME.
    if (data && *data == '/')
        return (std::filesystem::path(data) / "pyrovane" / "bank").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (std::filesystem::path(home) / ".local" / "share" / "pyrovane" / "bank").string();
    // Without either variable, the folder is relative to the working directory.
    return "pyrovane-bank";
}

}  // namespace host
