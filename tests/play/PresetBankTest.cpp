/*
 * Checks a preset bank built on one folder. Scanning lists the .json files (not folders or other
 * files) as slots numbered from 1 in file-name order. Each slot's name is the file name without
 * its number prefix and extension. find looks a slot up by number or loosely by name, and a fail
 * mark set on a file's path survives a rescan.
 */
#include "host/play/PresetBank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(PresetBankTest, SlotsAreTheFolderssPresetsInNameOrder) {
    const auto dir = std::filesystem::temp_directory_path() / "pyrovane-preset-bank";
    // Clears anything left in the folder, so the first scan sees no folder at all.
    std::filesystem::remove_all(dir);
    host::PresetBank bank(dir.string());
    bank.scan();  // no folder yet: an empty bank
    EXPECT_TRUE(bank.slots().empty());
    // With no slots the first new slot is number 01, and an empty name becomes "preset".
    EXPECT_EQ(bank.newSlotPath(""), (dir / "01-preset.json").string());

    std::filesystem::create_directories(dir / "02-folder.json");  // not a file
    for (const char* name :
         {"02-Blue Gas.json", "01-warm.json", "10-last.json", "notes.txt", "plain.json", "7.json"})
        std::ofstream(dir / name) << "{}";
    bank.scan();
    // File names sort byte by byte: '0' < '1' < '7' < 'p', so "10-last" comes before "7" even
    // though 7 < 10.
    const char* names[] = {"warm", "Blue Gas", "last", "7", "plain"};
    ASSERT_EQ(bank.slots().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(bank.slots()[i].name, names[i]) << i;
    // Slot numbers start at 1, so slot(1) is the first file.
    EXPECT_EQ(bank.slot(1)->path, (dir / "01-warm.json").string());
    EXPECT_EQ(bank.slot(0), nullptr);
    EXPECT_EQ(bank.slot(6), nullptr);

    // A text that is a number is taken as a slot number, so "7" finds nothing although slot 4 is
    // named "7". Names match regardless of case and with '-' for a space; 0 means no match.
    const struct {
        const char* name;
        int slot;
    } finds[] = {{"2", 2},
                 {"Blue Gas", 2},
                 {"blue-gas", 2},
                 {"BLUE GAS", 2},
                 {"7", 0},
                 {"plain", 5},
                 {"9", 0},
                 {"", 0},
                 {"cold", 0},
                 // A number longer than any bank's slots never overflows.
                 {"99999999999999999999", 0},
                 {"000002", 2}};
    for (const auto& f : finds)
        EXPECT_EQ(bank.find(f.name), f.slot) << f.name;

    // A new slot comes last, after the highest number, with a safe name.
    EXPECT_EQ(bank.newSlotPath("a/b:c"), (dir / "11-a-b-c.json").string());

    bank.markFailed(bank.slot(2)->path, true);
    EXPECT_TRUE(bank.slot(2)->failed);
    // The mark is kept by path, so it is still found after the rescan.
    bank.scan();  // the mark stays with its file
    EXPECT_TRUE(bank.slot(2)->failed);
    EXPECT_TRUE(bank.failed((dir / "02-Blue Gas.json").string()));
    bank.markFailed(bank.slot(2)->path, false);
    EXPECT_FALSE(bank.slot(2)->failed);
    std::filesystem::remove_all(dir);
}

}  // namespace
