// A Documents folder of the host's own for one render, so the plugin reads a
// given screen-setup file as the host's live Advanced Output setup and never
// the user's files: a fresh folder under the temporary folder becomes HOME,
// and the file is copied to
//   HOME/Documents/Resolume Arena/Preferences/AdvancedOutput.xml,
// where the plugin's watcher looks. The folder is removed again when the
// object goes.
//
// On Windows the plugin finds Documents through the shell, not HOME, and
// `create` refuses with the reason.
#pragma once

#include <string>

namespace host {

class PrivateDocuments {
  public:
    PrivateDocuments() = default;
    ~PrivateDocuments();
    PrivateDocuments(const PrivateDocuments&) = delete;
    PrivateDocuments& operator=(const PrivateDocuments&) = delete;

    // Makes the folder, copies `setupFile` into it and points HOME at it.
    // Call it before the plugin is loaded and before any thread that reads
    // the environment runs. False with the reason in `error`.
    bool create(const std::string& setupFile, std::string* error);
    // Removes the folder. HOME keeps pointing at the removed folder, so a
    // plugin still polling finds nothing rather than the user's files.
    void remove();

    const std::string& home() const { return home_; }
    // Where the setup file was put.
    std::string setupPath() const;

  private:
    std::string home_;
};

}  // namespace host
