/*
 * Checks that host::freeFileName gives back the path unchanged when nothing is there, and
 * otherwise the first free "-N" name counting from 2, where files, folders and dangling links all
 * count as taken; the test builds each case in its own temp folder.
 */
#include "host/play/FreeFileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(FreeFileNameTest, AnExistingFileGetsTheNextFreeNumber) {
    const auto dir = std::filesystem::temp_directory_path() / "pyrovane-free-file-name";
    // Clearing first drops anything an earlier run left, so the numbering starts from an empty
    // folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string take = (dir / "take.mp4").string();
    EXPECT_EQ(host::freeFileName(take), take);
    std::ofstream(take) << "x";
    EXPECT_EQ(host::freeFileName(take), (dir / "take-2.mp4").string());
    std::ofstream(dir / "take-2.mp4") << "x";
    std::filesystem::create_directories(dir / "take-3.mp4");  // a folder is taken too
    EXPECT_EQ(host::freeFileName(take), (dir / "take-4.mp4").string());
    // A dangling link is a name taken.
    std::filesystem::create_symlink(dir / "nowhere", dir / "take-4.mp4");
    EXPECT_EQ(host::freeFileName(take), (dir / "take-5.mp4").string());
    std::ofstream(dir / "noext") << "x";
    // With no extension, the number goes at the end of the name.
    EXPECT_EQ(host::freeFileName((dir / "noext").string()), (dir / "noext-2").string());
    std::filesystem::remove_all(dir);
}

}  // namespace
