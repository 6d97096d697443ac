// The POSIX file layer against real temporary folders and files.
#include "base/Ascii.h"
#include "setup/FileAccess.h"
#include "tests/support/ScratchFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test works in its own scratch folder; write() stores exact bytes in binary mode.
class FileAccessTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (root / name).string(); }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
        // ASSERT_TRUE in a void helper returns only from write(), not from the calling test.
        ASSERT_TRUE(out.good()) << name;
    }

    testsupport::ScratchFolder scratch{"fileaccess"};
    // Must stay after scratch: members initialise in declaration order, so root reads the path
    // only once scratch exists.
    fs::path root = scratch.path();
};

TEST_F(FileAccessTest, ListFilesFiltersByExtensionInAnyCaseAndSortsByBytes) {
    // The extension in several cases, dot-names, a bare "xml", another extension and a longer
    // suffix.
    for (const char* name : {"b.xml", "A.xml", "c.XML", "d.Xml", "Z.xml", "\xC3\xA9t\xC3\xA9.xml",
                             ".hidden.xml", ".xml", "xml", "notes.txt", "b.xml.bak"}) {
        write(name, "x");
    }
    // Folders and a link to a folder stay out despite the extension; a link to a file and a
    // dangling link are listed.
    fs::create_directory(root / "sub.xml");
    fs::create_directory(root / "plain");
    fs::create_symlink(root / "plain", root / "folderlink.xml");
    fs::create_symlink(root / "b.xml", root / "filelink.xml");
    fs::create_symlink(root / "missing", root / "dangling.xml");

    // Sorted by raw bytes: capitals (0x41 to 0x5A) precede lowercase, so "Z.xml" comes before
    // "b.xml", and the name starting with a byte above 0x7F comes last.
    const std::vector<std::string> xml = {
        "A.xml", "Z.xml",        "b.xml",        "c.XML",
        "d.Xml", "dangling.xml", "filelink.xml", "\xC3\xA9t\xC3\xA9.xml"};
    EXPECT_EQ(tolix::listFiles(root.string(), ".xml"), xml);
    EXPECT_EQ(tolix::listFiles(root.string(), ".XML"), xml);
    EXPECT_EQ(tolix::listFiles(root.string() + "/", ".xml"), xml);

    // With no extension every file counts; dot-names and folders still stay out.
    const std::vector<std::string> all = {"A.xml",
                                          "Z.xml",
                                          "b.xml",
                                          "b.xml.bak",
                                          "c.XML",
                                          "d.Xml",
                                          "dangling.xml",
                                          "filelink.xml",
                                          "notes.txt",
                                          "xml",
                                          "\xC3\xA9t\xC3\xA9.xml"};
    EXPECT_EQ(tolix::listFiles(root.string(), ""), all);
    EXPECT_EQ(tolix::listFiles(root.string()), all);
}

// Missing folders and a path naming a file give an empty list, not a failure.
TEST_F(FileAccessTest, ListFilesOfAMissingFolderOrAFileIsEmpty) {
    write("file.xml", "x");
    EXPECT_TRUE(tolix::listFiles(path("nowhere"), ".xml").empty());
    EXPECT_TRUE(tolix::listFiles(path("file.xml"), ".xml").empty());
    EXPECT_TRUE(tolix::listFiles(path("nowhere/deeper")).empty());
}

TEST_F(FileAccessTest, ReadFileAcceptsExactlyTheLimit) {
    struct Case {
        size_t size;
    };
    // Around the 64 KiB chunk and well past it.
    for (const Case c : {Case{1}, Case{65535}, Case{65536}, Case{65537}, Case{200001}}) {
        // Bytes vary and include NUL at i = 0; i = 251 gives 1758, which the char keeps as 222.
        std::string bytes(c.size, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        write("data.bin", bytes);
        std::string out;
        // The limit is inclusive: exactly limit bytes read, and one less fails.
        EXPECT_TRUE(tolix::readFile(path("data.bin"), out, c.size)) << "size " << c.size;
        // EXPECT_TRUE on == avoids printing both buffers on failure; the message gives sizes only.
        EXPECT_TRUE(out == bytes) << "size " << c.size << " read " << out.size();
        EXPECT_FALSE(tolix::readFile(path("data.bin"), out, c.size - 1)) << "size " << c.size;
        EXPECT_TRUE(tolix::readFile(path("data.bin"), out, c.size + 1)) << "size " << c.size;
    }
}

TEST_F(FileAccessTest, ReadFileFailsForMissingFilesAndFolders) {
    write("empty.xml", "");
    std::string out = "left over";
    // Both the empty read and the failed one leave the output empty, whatever it held before.
    EXPECT_TRUE(tolix::readFile(path("empty.xml"), out, 10));
    EXPECT_EQ(out, "");
    out = "left over";
    EXPECT_FALSE(tolix::readFile(path("missing.xml"), out, 10));
    EXPECT_EQ(out, "");
    fs::create_directory(root / "folder.xml");
    // A folder fails even with a 1 MiB limit, and openFile returns no handle for it.
    EXPECT_FALSE(tolix::readFile(path("folder.xml"), out, 1u << 20));
    EXPECT_EQ(tolix::openFile(path("folder.xml"), "rb"), nullptr);
}

TEST_F(FileAccessTest, StatFileGivesTimeAndSizeOrLeavesThemAlone) {
    write("setup.xml", std::string(42, 'x'));
    // Index 1 is the modification time; its half second is dropped, so statFile reports whole
    // seconds.
    const timespec times[2] = {{1234567890, 0}, {1234567890, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("setup.xml").c_str(), times, 0), 0);
    int64_t modified = -1;
    int64_t size = -1;
    ASSERT_TRUE(tolix::statFile(path("setup.xml"), modified, size));
    EXPECT_EQ(modified, 1234567890);
    EXPECT_EQ(size, 42);

    // On failure neither output is written.
    modified = 7;
    size = 8;
    EXPECT_FALSE(tolix::statFile(path("missing.xml"), modified, size));
    EXPECT_EQ(modified, 7);
    EXPECT_EQ(size, 8);
}

// The listing compares extensions through this lowering.
TEST(FileAccess, ToLowerAsciiLowersOnlyAsciiCapitals) {
    EXPECT_EQ(tolix::toLowerAscii("AdvancedOutput.XML"), "advancedoutput.xml");
    // UTF-8 capitals (here 'Ä' and 'É') are bytes above 0x7F and stay.
    EXPECT_EQ(tolix::toLowerAscii("\xC3\x84@[Z`\xC3\x89"), "\xC3\x84@[z`\xC3\x89");
    // An embedded NUL is kept and the length stays three.
    EXPECT_EQ(tolix::toLowerAscii(std::string("A\0B", 3)), std::string("a\0b", 3));
}

}  // namespace
