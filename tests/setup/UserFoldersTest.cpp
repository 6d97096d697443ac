// The user's folders on POSIX: HOME first, then the password database.
#include "setup/UserFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "setup/JoinPath.h"

namespace {

// The home folder as the password database knows it, for the cases without HOME.
std::string passwordHome() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(UserFolders, DocumentsFolderIsInTheHomeFolder) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(tolix::profileFolder(), home);
    EXPECT_EQ(tolix::documentsFolder(), tolix::joinPath(home, "Documents"));
}

// Changing HOME while another thread of this binary (the setup watcher) may
// read it would be a race, so the cases run in a child process of their own.
TEST(UserFoldersDeathTest, DocumentsFolderFollowsHomeOrThePasswordDatabase) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct Case {
                const char* home;  // null: unset
                std::string documents;
            };
            const std::string fallback = tolix::joinPath(passwordHome(), "Documents");
            bool ok = true;
            for (const Case& c : {Case{"/srv/user", "/srv/user/Documents"},
                                  Case{"/srv/user/", "/srv/user/Documents"},
                                  Case{nullptr, fallback}, Case{"", fallback}}) {
                if (c.home) {
                    setenv("HOME", c.home, 1);
                } else {
                    unsetenv("HOME");
                }
                const std::string documents = tolix::documentsFolder();
                if (documents != c.documents) {
                    std::fprintf(stderr, "HOME %s: got '%s', want '%s'\n",
                                 c.home ? c.home : "(unset)", documents.c_str(),
                                 c.documents.c_str());
                    ok = false;
                }
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
