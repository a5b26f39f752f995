// What only Windows has: share modes, the read-only and hidden attributes,
// byte-range locks, the system's error codes and wide names.
#include "platform/files/file_access.h"
#include "platform/process/program_folder.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/io_error.h"
#include "platform/system/wide_text_win32.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace limvar;
using ::testing::AnyOf;
using ::testing::ElementsAre;

namespace {

// A handle of "another program" on a file of the current folder, closed at
// the end, or earlier by release().
class OtherOpen {
public:
    // Opens an existing file with the given access and share flags. On failure handle_ is
    // INVALID_HANDLE_VALUE and ok() is false; the tests then read the reason from GetLastError.
    OtherOpen(const wchar_t* name, DWORD access, DWORD share)
        : handle_(CreateFileW(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr)) {}
    ~OtherOpen() { release(); }
    OtherOpen(const OtherOpen&) = delete;
    OtherOpen& operator=(const OtherOpen&) = delete;

    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }
    // Resetting handle_ after the first close means a later release(), such as the destructor's
    // after an explicit release, closes nothing.
    void release() {
        if (ok())
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// Runs release on a thread of its own after a quarter of the program's
// lock wait, well inside it.
class ReleaseSoon {
public:
    // The thread holds its own copy of release, and the destructor joins it, so the scope holding
    // a ReleaseSoon ends only after the release has run. With a wait of 2000 ms, for instance,
    // release comes after 500 ms.
    explicit ReleaseSoon(std::function<void()> release)
        : thread_([release] {
              std::this_thread::sleep_for(std::chrono::milliseconds(kLockWaitMilliseconds / 4));
              release();
          }) {}
    ~ReleaseSoon() { thread_.join(); }

private:
    std::thread thread_;
};

// Runs write and returns the code of the IoError it throws, or 0 if it throws none; other
// exceptions pass straight through.
template <class Write> int ioErrorOf(Write write) {
    try {
        write();
    } catch (const IoError& e) {
        return e.code();
    }
    return 0;
}

DWORD attributes(const wchar_t* name) {
    return GetFileAttributesW(name);
}

// The program's exclusive open shares reading but not writing. Another handle asking for
// GENERIC_READ opens even though it grants every share mode, while one asking for GENERIC_WRITE is
// refused with ERROR_SHARING_VIOLATION.
TEST(ShareModes, WhileTheProgramWritesOthersMayReadButNeverWrite) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    ExclusiveFile held("Murvik.txt", ExclusiveFile::IfMissing::Fail);
    OtherOpen reader(L"Murvik.txt", GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_TRUE(reader.ok());
    OtherOpen writer(L"Murvik.txt", GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

// Share mode 0 denies every other open, so readWholeFile waits out its lock wait and then throws
// kSharingViolation.
TEST(ShareModes, AWriterOfAnotherProgramIsError32AfterTheWait) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    OtherOpen writer(L"Murvik.txt", GENERIC_WRITE, 0);
    ASSERT_TRUE(writer.ok());
    EXPECT_EQ(ioErrorOf([] { readWholeFile("Murvik.txt"); }), kSharingViolation);
}

// An indexer or a virus scanner that opens the list for a moment without
// FILE_SHARE_DELETE: the rewrite waits for it and then takes place.
TEST(ReplaceOnWindows, AReaderThatLetsGoSoonIsWaitedOut) {
    TempDir dir;
    writeBytes("Murvik.txt", "old\r\n");
    // The scanner shares only reading, so the rewrite cannot put the new file in place until this
    // handle closes.
    OtherOpen scanner(L"Murvik.txt", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(scanner.ok());
    {
        // The block ends with ReleaseSoon's destructor joining its thread, so the scanner is
        // closed before the content is checked.
        ReleaseSoon later([&] { scanner.release(); });
        replaceFileAtomically("Murvik.txt", "new\r\n");
    }
    EXPECT_EQ(readBytes("Murvik.txt"), "new\r\n");
    // A single entry shows the rewrite left no temporary file behind.
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

TEST(ReplaceOnWindows, AReaderThatHoldsOnIsAnErrorAndTheOldContentStays) {
    TempDir dir;
    writeBytes("Murvik.txt", "old\r\n");
    OtherOpen scanner(L"Murvik.txt", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(scanner.ok());
    // Either code is accepted for the failed replace. The old content and the single folder entry
    // afterwards show that nothing was changed or left over.
    EXPECT_THAT(ioErrorOf([] { replaceFileAtomically("Murvik.txt", "new\r\n"); }),
                AnyOf(kAccessDenied, kSharingViolation));
    scanner.release();
    EXPECT_EQ(readBytes("Murvik.txt"), "old\r\n");
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

TEST(ReplaceOnWindows, AReadOnlyListIsAccessDeniedAndStays) {
    TempDir dir;
    writeBytes("Murvik.txt", "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"Murvik.txt", FILE_ATTRIBUTE_READONLY));
    // A read-only list is not overwritten: the replace is refused with kAccessDenied instead of
    // clearing the attribute.
    EXPECT_EQ(ioErrorOf([] { replaceFileAtomically("Murvik.txt", "new\r\n"); }), kAccessDenied);
    SetFileAttributesW(L"Murvik.txt", FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readBytes("Murvik.txt"), "old\r\n");
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.txt"));
}

TEST(ReplaceOnWindows, TheFileKeepsItsHiddenAttribute) {
    TempDir dir;
    writeBytes("Murvik.txt", "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"Murvik.txt", FILE_ATTRIBUTE_HIDDEN));
    replaceFileAtomically("Murvik.txt", "new\r\n");
    // The rewritten file keeps the hidden bit of the file it replaced while taking the new
    // content.
    EXPECT_TRUE(attributes(L"Murvik.txt") & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(readBytes("Murvik.txt"), "new\r\n");
}

// A read-only list is backed up into a copy that can be written and
// removed, and no temporary file stays behind.
TEST(CopyOnWindows, AReadOnlySourceGivesAnOrdinaryCopy) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"Murvik.txt", FILE_ATTRIBUTE_READONLY));
    // The backup is a new ordinary file, so the source's read-only bit does not carry over to
    // Murvik.bak.
    copyFileAtomically("Murvik.txt", "Murvik.bak");
    EXPECT_EQ(readBytes("Murvik.bak"), "a\r\n");
    EXPECT_FALSE(attributes(L"Murvik.bak") & FILE_ATTRIBUTE_READONLY);
    // ElementsAre also checks order, so exactly "Murvik.bak" then "Murvik.txt" must be listed; a
    // leftover temporary file would make a third entry.
    EXPECT_THAT(folderEntries(), ElementsAre("Murvik.bak", "Murvik.txt"));
    SetFileAttributesW(L"Murvik.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST(CopyOnWindows, TheCopyKeepsItsOwnAttributesNotTheSources) {
    TempDir dir;
    writeBytes("Murvik.txt", "a\r\n");
    writeBytes("Murvik.bak", "older\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"Murvik.bak", FILE_ATTRIBUTE_HIDDEN));
    // Here the destination already exists. Its own hidden bit stays, while its content becomes the
    // source's.
    copyFileAtomically("Murvik.txt", "Murvik.bak");
    EXPECT_EQ(readBytes("Murvik.bak"), "a\r\n");
    EXPECT_TRUE(attributes(L"Murvik.bak") & FILE_ATTRIBUTE_HIDDEN);
}

// Another program's byte-range lock (LockFileEx) on the list: waited out
// like a conflicting open, and error 32 when it lasts.
class ByteRangeLock : public ::testing::Test {
protected:
    // The other handle shares every mode, so only the byte-range lock stands in the program's way.
    // The lock starts at offset 0 of the zeroed OVERLAPPED and runs MAXDWORD bytes, covering the
    // whole six-byte file. LOCKFILE_FAIL_IMMEDIATELY makes SetUp fail at once rather than wait.
    void SetUp() override {
        writeBytes("Murvik.txt", "a\r\nb\r\n");
        other.emplace(L"Murvik.txt", GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        ASSERT_TRUE(other->ok());
        OVERLAPPED whole{};
        ASSERT_TRUE(LockFileEx(other->handle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                               0, MAXDWORD, 0, &whole))
            << GetLastError();
    }

    TempDir dir;
    // An optional, so SetUp can construct the handle after the file is written and tests can call
    // release() through it.
    std::optional<OtherOpen> other;
};

TEST_F(ByteRangeLock, AShortLockIsWaitedOut) {
    std::string read;
    {
        // The read starts while the lock is held and succeeds once it is released; the braces join
        // the release thread before read is checked.
        ReleaseSoon later([&] { other->release(); });
        read = readWholeFile("Murvik.txt");
    }
    EXPECT_EQ(read, "a\r\nb\r\n");
}

// With no release the lock outlasts the whole wait, so the read gives up with the same code and
// text as a conflicting open.
TEST_F(ByteRangeLock, ALastingLockIsError32) {
    try {
        readWholeFile("Murvik.txt");
        ADD_FAILURE() << "read through another program's lock";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), kSharingViolation);
        EXPECT_STREQ(e.what(), "I/O error 32");
    }
}

TEST(SystemErrorCodes, AFullDiskIs112HoweverTheSystemSaysIt) {
    // Windows may report a full disk as either of these codes, and lastIoCode maps both to
    // kDiskFull. It reads whatever SetLastError just stored.
    for (DWORD full : {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}) {
        SetLastError(full);
        EXPECT_EQ(lastIoCode(), kDiskFull) << full;
    }
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(lastIoCode(), kAccessDenied);
}

// A name that is no UTF-8 names no file at all, not the one that a lossy
// conversion would give.
TEST(WideNames, ANameThatIsNoUtf8IsAnInvalidFilename) {
    TempDir dir;
    // The UTF-8 bytes of U+FFFD are the name that a lossy conversion of "\xFF" would reach. Having
    // that file exist shows the invalid name is not mapped onto it.
    writeBytes("a\xEF\xBF\xBD.txt", "replacement character"); // U+FFFD
    EXPECT_EQ(ioErrorOf([] { readWholeFile("a\xFF.txt"); }), kInvalidFilename);
    EXPECT_EQ(entryKind("a\xFF.txt"), EntryKind::Missing);
    // The replace with the invalid name fails as well, so the U+FFFD file still holds its content
    // afterwards.
    EXPECT_EQ(ioErrorOf([] { replaceFileAtomically("a\xFF.txt", "x"); }), kInvalidFilename);
    EXPECT_EQ(readBytes("a\xEF\xBF\xBD.txt"), "replacement character");
}

TEST(WideNames, CyrillicNamesReachTheFiles) {
    TempDir dir;
    // The UTF-8 Cyrillic names must reach the files both for reading and for the copy.
    writeBytes("Мурвик.txt", "a\r\n");
    EXPECT_EQ(readWholeFile("Мурвик.txt"), "a\r\n");
    copyFileAtomically("Мурвик.txt", "копия.bak");
    EXPECT_EQ(readBytes("копия.bak"), "a\r\n");
}

TEST(WideNames, ALibraryInACyrillicFolderLoads) {
    TempDir dir;
    std::filesystem::create_directory(fsPath("библиотеки"));
    // fake_ras.dll is taken from the program's own folder and copied into a Cyrillic-named folder,
    // so loading depends on the UTF-8 path reaching the system as a wide name.
    std::filesystem::copy_file(fsPath(programFolder() + "\\fake_ras.dll"),
                               fsPath("библиотеки\\fake_ras.dll"));
    const std::string path = fsName(dir.path()) + "\\библиотеки\\fake_ras.dll";
    {
        DynamicLibrary library(path);
        EXPECT_TRUE(library.loaded());
        // Finding the "RasHangUpA" export shows the copied library is the one that loaded.
        EXPECT_TRUE(library.symbol("RasHangUpA"));
    }
    // "\xC3" alone is a truncated UTF-8 sequence, so this name cannot be converted and nothing
    // loads.
    EXPECT_FALSE(DynamicLibrary("\xC3.dll").loaded());
}

} // namespace

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
// Defined only if the Windows headers lack it. It is the CreateSymbolicLinkW flag that lets a link
// be made without administrator rights where the system allows it.
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

// A copy at a name where a symbolic link stands replaces the link, and what
// it points to stays as it was: a file, a folder, or nothing.
struct LinkTarget {
    const char* name;
    // folder selects a directory link, and a folder as the target when exists is true; exists
    // false leaves the link pointing at nothing.
    bool folder;
    bool exists;
};
void PrintTo(const LinkTarget& c, std::ostream* os) {
    *os << c.name;
}

class CopyAtALink : public ::testing::TestWithParam<LinkTarget> {
protected:
    TempDir dir;
};

TEST_P(CopyAtALink, ReplacesTheLinkAndLeavesWhatItPointsTo) {
    const LinkTarget& c = GetParam();
    if (c.exists && c.folder)
        std::filesystem::create_directory("elsewhere");
    else if (c.exists)
        writeBytes("elsewhere", "kept\r\n");
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                        (c.folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    // Making links needs a privilege or developer mode, so the case is skipped rather than failed
    // where they are unavailable.
    if (!CreateSymbolicLinkW(L"Murvik.bak", L"elsewhere", flags))
        GTEST_SKIP() << "this system makes no symbolic link here (error " << GetLastError() << ")";
    // Confirms Murvik.bak is the link itself before the copy is written.
    ASSERT_NE(GetFileAttributesW(L"Murvik.bak") & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    writeCopyAtomically("Murvik.bak", std::string_view("copy\r\n"), "");
    const DWORD attrs = GetFileAttributesW(L"Murvik.bak");
    ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES);
    // After the copy, Murvik.bak is neither a reparse point nor a directory, so the link was
    // replaced and not followed.
    EXPECT_EQ(attrs & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY), 0u);
    EXPECT_EQ(readBytes("Murvik.bak"), "copy\r\n");
    // The link's target is unchanged: an existing folder stays empty, a file keeps "kept\r\n", and
    // a missing target is not created.
    if (c.exists && c.folder)
        EXPECT_TRUE(std::filesystem::is_empty("elsewhere"));
    else if (c.exists)
        EXPECT_EQ(readBytes("elsewhere"), "kept\r\n");
    else
        EXPECT_FALSE(std::filesystem::exists("elsewhere"));
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyAtALink,
                         ::testing::Values(LinkTarget{"File", false, true},
                                           LinkTarget{"Folder", true, true},
                                           LinkTarget{"Nothing", false, false}),
                         CaseByName{});
