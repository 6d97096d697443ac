// The Windows path and file layer, cross-compiled with MinGW and run under
// Wine: UTF-8 paths with any characters through the wide calls, the listing
// rules, the read limit, the separator, the known folders and module pinning.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/utime.h>

#include <string>
#include <vector>

#include "base/WideText.h"
#include "setup/FileAccess.h"
#include "setup/JoinPath.h"
#include "setup/UserFolders.h"

namespace {

// "Présets 設定 🔥": Latin, CJK and a character outside the BMP.
const std::string kFolderUtf8 = "Pr\xC3\xA9sets \xE8\xA8\xAD\xE5\xAE\x9A \xF0\x9F\x94\xA5";
// The same name as `kFolderUtf8` in UTF-16. The fire emoji takes two `wchar_t` units on Windows,
// where `wchar_t` is 16 bits.
const std::wstring kFolderWide = L"Pr\u00E9sets \u8A2D\u5B9A \U0001F525";

// Each test gets a fresh folder under the temp path. A parent named with the process id and a tick
// count holds a child named `kFolderWide`, so every path given to the layer contains non-ASCII
// characters.
class SetupWin32Test : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        // `GetTempPathW` returns the length without the terminator, and zero on failure. The path
        // it returns ends in a backslash, so the folder name is appended directly.
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_GT(length, 0u);
        wideRoot = std::wstring(temp, length) + L"pyrovane-" +
                   std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(GetTickCount64()) + L"\\" + kFolderWide;
        // The parent, everything before the last backslash, must be created first because
        // `CreateDirectoryW` makes only one level.
        const std::wstring parent = wideRoot.substr(0, wideRoot.rfind(L'\\'));
        ASSERT_TRUE(CreateDirectoryW(parent.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(wideRoot.c_str(), nullptr));
        // `root` is the UTF-8 form of the folder that the layer under test receives.
        root = tolix::toUtf8(wideRoot.c_str());
    }

    // Removing the unique parent also removes the non-ASCII child and anything a test wrote into
    // it.
    void TearDown() override {
        const std::wstring parent = wideRoot.substr(0, wideRoot.rfind(L'\\'));
        removeTree(parent);
    }

    // Lists "folder\*", skips "." and "..", recurses into subfolders and deletes files. It then
    // removes the folder, which is empty by then. Failures are ignored.
    static void removeTree(const std::wstring& folder) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    removeTree(child);
                } else {
                    DeleteFileW(child.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    // Written through the system's own wide call, so the layer under test is
    // only on the reading side.
    void writeWide(const std::wstring& name, const std::string& bytes) const {
        // `CREATE_ALWAYS` truncates an existing file, so one name can be rewritten with each size
        // in the read-limit test.
        const HANDLE file = CreateFileW((wideRoot + L"\\" + name).c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(
            WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
        CloseHandle(file);
    }

    std::wstring wideRoot;
    std::string root;
};

// The four-byte emoji becomes a surrogate pair of two units. An embedded null is kept (size 3), so
// `toWide` uses the string's length, not a terminator. A null pointer gives an empty string.
TEST(SetupWin32, ConvertsBetweenUtf8AndUtf16) {
    const std::wstring wide = tolix::toWide(kFolderUtf8);
    EXPECT_TRUE(wide == kFolderWide) << "got " << wide.size() << " code units";
    EXPECT_EQ(tolix::toUtf8(kFolderWide.c_str()), kFolderUtf8);
    // The fire emoji needs a surrogate pair.
    EXPECT_EQ(tolix::toWide("\xF0\x9F\x94\xA5").size(), 2u);
    EXPECT_EQ(tolix::toWide(std::string("a\0b", 3)).size(), 3u);
    EXPECT_TRUE(tolix::toWide("").empty());
    EXPECT_EQ(tolix::toUtf8(nullptr), "");
    EXPECT_EQ(tolix::toUtf8(L""), "");
}

// Besides matching files, the folder holds a dot-name, other extensions, a bare "xml", a
// "b.xml.bak", and two folders, one of them named "x.xml".
TEST_F(SetupWin32Test, ListFilesReadsNonAsciiFoldersAndFiltersNames) {
    for (const wchar_t* name :
         {L"b.xml", L"A.xml", L"c.XML", L"d.Xml", L"\u00DCn\u00EF.xml", L"\U0001F525.xml",
          L"\u8A2D\u5B9A.xml", L".hidden.xml", L"notes.txt", L"b.xml.bak", L"xml"}) {
        writeWide(name, "x");
    }
    ASSERT_TRUE(CreateDirectoryW((wideRoot + L"\\x.xml").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((wideRoot + L"\\.config").c_str(), nullptr));

    // Byte order of the UTF-8 names: 'Ü' (C3 9C) < '設' (E8 A8 AD) < '🔥' (F0 ...).
    const std::vector<std::string> xml = {"A.xml",
                                          "b.xml",
                                          "c.XML",
                                          "d.Xml",
                                          "\xC3\x9Cn\xC3\xAF.xml",
                                          "\xE8\xA8\xAD\xE5\xAE\x9A.xml",
                                          "\xF0\x9F\x94\xA5.xml"};
    // The suffix matches without regard to case, and names sort by UTF-8 bytes, so "A.xml" (0x41)
    // comes before "b.xml" (0x62). Dot-names and folders are dropped. A trailing '\' or '/' on the
    // folder gives the same list.
    EXPECT_EQ(tolix::listFiles(root, ".xml"), xml);
    EXPECT_EQ(tolix::listFiles(root, ".XML"), xml);
    EXPECT_EQ(tolix::listFiles(root + "\\", ".xml"), xml);
    EXPECT_EQ(tolix::listFiles(root + "/", ".xml"), xml);

    const std::vector<std::string> all = {"A.xml",
                                          "b.xml",
                                          "b.xml.bak",
                                          "c.XML",
                                          "d.Xml",
                                          "notes.txt",
                                          "xml",
                                          "\xC3\x9Cn\xC3\xAF.xml",
                                          "\xE8\xA8\xAD\xE5\xAE\x9A.xml",
                                          "\xF0\x9F\x94\xA5.xml"};
    // An empty or omitted suffix lists every file, including "xml" with no dot. Dot-names and
    // folders are still dropped.
    EXPECT_EQ(tolix::listFiles(root, ""), all);
    EXPECT_EQ(tolix::listFiles(root), all);

    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(tolix::listFiles(tolix::joinPath(root, "missing"), ".xml").empty());
}

// Sizes on both sides of 65536. The limit is inclusive: a file of exactly `size` bytes reads, and
// a limit of `size - 1` is refused.
TEST_F(SetupWin32Test, ReadFileAcceptsExactlyTheLimitOnANonAsciiPath) {
    const std::wstring name = L"\u8A2D\u5B9A.xml";
    const std::string path = tolix::joinPath(root, "\xE8\xA8\xAD\xE5\xAE\x9A.xml");
    for (const size_t size : {size_t{1}, size_t{65536}, size_t{65537}, size_t{150000}}) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 13 + i / 509);
        writeWide(name, bytes);
        std::string out;
        EXPECT_TRUE(tolix::readFile(path, out, size)) << "size " << size;
        // The comparison sits inside `EXPECT_TRUE` so a failure prints only the sizes rather than
        // both buffers.
        EXPECT_TRUE(out == bytes) << "size " << size << " read " << out.size();
        EXPECT_FALSE(tolix::readFile(path, out, size - 1)) << "size " << size;
    }
    // `out` holds text beforehand; a failed read of a missing file leaves it empty.
    std::string out = "left over";
    EXPECT_FALSE(tolix::readFile(tolix::joinPath(root, "missing.xml"), out, 100));
    EXPECT_EQ(out, "");
    // A folder carrying a file's name cannot be read as a file.
    ASSERT_TRUE(CreateDirectoryW((wideRoot + L"\\x.xml").c_str(), nullptr));
    EXPECT_FALSE(tolix::readFile(tolix::joinPath(root, "x.xml"), out, 100));
}

// The file is created through `openFile` with a UTF-8 path, then looked up by its wide name with
// the system call.
TEST_F(SetupWin32Test, StatFileAndOpenFileUseWidePaths) {
    const std::string path = tolix::joinPath(root, "\xC3\x9Cn\xC3\xAF.xml");
    std::FILE* file = tolix::openFile(path, "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite("0123456789", 1, 10, file), 10u);
    std::fclose(file);
    // The file really carries the wide name.
    EXPECT_NE(GetFileAttributesW((wideRoot + L"\\\u00DCn\u00EF.xml").c_str()),
              INVALID_FILE_ATTRIBUTES);

    // Both access and modification times are set to 1234567890 through the CRT's wide call.
    // `statFile` must report that modification time back in the same seconds.
    struct __utimbuf64 times = {1234567890, 1234567890};
    ASSERT_EQ(_wutime64(tolix::toWide(path).c_str(), &times), 0);
    int64_t modified = -1;
    int64_t size = -1;
    ASSERT_TRUE(tolix::statFile(path, modified, size));
    EXPECT_EQ(modified, 1234567890);
    EXPECT_EQ(size, 10);

    // A failed stat leaves both outputs at their previous values, 7 and 8.
    modified = 7;
    size = 8;
    EXPECT_FALSE(tolix::statFile(tolix::joinPath(root, "missing.xml"), modified, size));
    EXPECT_EQ(modified, 7);
    EXPECT_EQ(size, 8);
}

// An empty first part gives the second part alone. A trailing '\' or '/' is not doubled. Otherwise
// a backslash is inserted even after a forward-slash path: "C:/Docs" plus "b" gives "C:/Docs\b".
TEST(SetupWin32, JoinPathWritesABackslash) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    for (const Case c : {Case{"", "b.xml", "b.xml"}, Case{"C:\\Docs", "b", "C:\\Docs\\b"},
                         Case{"C:\\Docs\\", "b", "C:\\Docs\\b"}, Case{"C:/Docs/", "b", "C:/Docs/b"},
                         Case{"C:/Docs", "b", "C:/Docs\\b"}}) {
        EXPECT_EQ(tolix::joinPath(c.a, c.b), c.joined) << "'" << c.a << "' + '" << c.b << "'";
    }
}

TEST(SetupWin32, DocumentsFolderIsAnExistingFolderInTheProfile) {
    const std::string profile = tolix::profileFolder();
    const std::string documents = tolix::documentsFolder();
    ASSERT_FALSE(profile.empty());
    ASSERT_FALSE(documents.empty());
    const DWORD attributes = GetFileAttributesW(tolix::toWide(documents).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << documents;
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY) << documents;
    // Absolute, with a drive: never the relative fallback.
    EXPECT_EQ(documents.substr(1, 2), ":\\") << documents;
    EXPECT_EQ(profile.substr(1, 2), ":\\") << profile;
}

// A library that pins itself stays loaded after the last FreeLibrary; one that
// does not is unloaded. The probe library is built beside this test.
TEST(SetupWin32, PinModuleKeepsTheLibraryLoaded) {
    using Pin = void (*)();
    struct Case {
        const wchar_t* library;
        bool pin;
    };
    // Two separately named copies of the probe, so one module's pin cannot keep the other loaded.
    for (const Case c : {Case{L"pinprobe-a.dll", false}, Case{L"pinprobe-b.dll", true}}) {
        HMODULE module = LoadLibraryW(c.library);
        ASSERT_NE(module, nullptr) << "cannot load the probe library";
        if (c.pin) {
            const auto pin =
                reinterpret_cast<Pin>(reinterpret_cast<void*>(GetProcAddress(module, "pinProbe")));
            ASSERT_NE(pin, nullptr);
            // Called twice, so pinning a module that is already pinned must not fail either.
            pin();
            pin();
        }
        // This single `FreeLibrary` balances the `LoadLibraryW`. Afterwards `GetModuleHandleW`
        // finds the module only if the pin still holds it.
        FreeLibrary(module);
        EXPECT_EQ(GetModuleHandleW(c.library) != nullptr, c.pin) << "pinned: " << c.pin;
    }
}

}  // namespace
