// export: the outputs it refuses (the list and its copies by any name, what
// is no file), every line the list can hold through export and import, the
// form browsers get, and what it says it changed or left out.
#include "cli_test.h"
#include "links/codepage.h"
#include "tests/support/temp_dir.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// The bytes of a list made of lines that are Windows-1251 already, each
// ending in CR LF.
std::string listOf(const std::vector<std::string>& lines) {
    // Nothing is converted here: callers pass Windows-1251 bytes already, and every line gets CR
    // LF, the last one too.
    std::string list;
    for (const std::string& line : lines)
        list += line + "\r\n";
    return list;
}

std::string cp1251(const std::string& utf8) {
    // For text written in UTF-8 in this source; the tests pass only text that has a Windows-1251
    // form.
    return limvar::utf8ToCp1251(utf8).value();
}

// What the folder holds, folders within it too: a file's bytes, where a
// link points, and the kind of anything else.
std::map<std::string, std::string> folderState() {
    std::map<std::string, std::string> state;
    // The keys are paths such as ./sub/b.html, and std::map keeps them sorted, so two states
    // compare equal whatever order the walk took. The iterator does not descend through a link to
    // a folder, so the here link adds one entry and no loop.
    for (const auto& e : std::filesystem::recursive_directory_iterator(".")) {
        const std::string name = fsName(e.path());
        // The link test comes first because is_regular_file and is_directory follow a link.
        // Without it, a link to the list would be recorded as the list's bytes, and a change of
        // its target would go unseen.
        if (e.is_symlink())
            state[name] = "link to " + fsName(std::filesystem::read_symlink(e.path()));
        else if (e.is_regular_file())
            state[name] = readBytes(name);
        else if (e.is_directory())
            state[name] = "folder";
        else
            state[name] = "other";
    }
    return state;
}

// One line of output, with "limvar export: " in front and these words at
// its end.
void expectOneLine(const std::string& err, const std::string& end) {
    EXPECT_TRUE(err.starts_with("limvar export: ")) << err;
    EXPECT_TRUE(err.ends_with(end + "\n")) << err;
    // Exactly one newline, so a message of two lines, or a message with more output after it,
    // fails.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// name is the test's name, output the argument given to -o, and is the words the message uses for
// what that name reaches.
struct OwnOutput {
    std::string name;
    std::string output;
    std::string is;
    // Empty for the plain names. The link cases fill it to make their links before the folder's
    // state is taken.
    std::function<void()> make = {}; // links and second names made first
};

// gtest prints the parameter through this when a case fails, showing only the output name.
void PrintTo(const OwnOutput& c, std::ostream* out) {
    *out << c.output;
}

class ExportOntoTheList : public ::testing::TestWithParam<OwnOutput> {
protected:
    TempDir dir;
};

TEST_P(ExportOntoTheList, IsRefusedInOneLineAndNothingIsWritten) {
    // The folder holds the list, its backup, a dated copy and a subfolder, so each name in the
    // cases below has something to reach.
    writeBytes("Murvik.txt", cp1251Lines({"http://a.example Пример", "www.example.ru сайт"}));
    writeBytes("Murvik.bak", "http://backup.example\r\n");
    writeBytes("31459.txt", "http://dated.example\r\n");
    std::filesystem::create_directory("sub");
    if (GetParam().make)
        GetParam().make();
    const auto before = folderState();
    // Both formats must be refused the same way, with the same one-line message.
    for (const char* format : {"--html", "--text"}) {
        const CliRun run = runCli({"export", format, "-o", GetParam().output});
        EXPECT_EQ(run.status, 2) << format;
        EXPECT_EQ(run.out, "") << format;
        expectOneLine(run.err, " is " + GetParam().is + ": nothing written");
    }
    // Nothing is written, replaced or added anywhere in the tree, for --html or for --text.
    EXPECT_EQ(folderState(), before);
}

// gtest takes this as the case's name, so each name must be unique and made of letters, digits and
// underscores.
std::string caseName(const ::testing::TestParamInfo<OwnOutput>& info) {
    return info.param.name;
}

// Names match without regard to case, and after . and .. are resolved. 1234.TXT does not exist, so
// it is refused for the form of its name alone, as 31459-2.txt is.
INSTANTIATE_TEST_SUITE_P(
    Names, ExportOntoTheList,
    ::testing::Values(OwnOutput{"TheList", "Murvik.txt", "the list"},
                      OwnOutput{"TheListThroughDot", "./Murvik.txt", "the list"},
                      OwnOutput{"TheListInAnotherCase", "murvik.TXT", "the list"},
                      OwnOutput{"TheListThroughASubfolder", "sub/../MURVIK.txt", "the list"},
                      OwnOutput{"TheBackup", "Murvik.bak", "the list's backup"},
                      OwnOutput{"TheBackupInAnotherCase", "mURVIK.BAK", "the list's backup"},
                      OwnOutput{"ADatedCopy", "31459.txt", "a dated copy of the list"},
                      OwnOutput{"ADatedCopyNotMadeYet", "1234.TXT", "a dated copy of the list"},
                      OwnOutput{"ASecondCopyOfOneSecond", "31459-2.txt",
                                "a dated copy of the list"}),
    caseName);

#ifndef _WIN32
// Each of these reaches a protected file through the file system rather than by its name: a link,
// a chain of links, a linked folder, or a hard link that is the same file under a second name.
INSTANTIATE_TEST_SUITE_P(
    LinksAndSecondNames, ExportOntoTheList,
    ::testing::Values(
        OwnOutput{"ALinkToTheList", "link.html", "the list",
                  [] { std::filesystem::create_symlink("Murvik.txt", "link.html"); }},
        OwnOutput{"ALinkToALinkToTheBackup", "chain.html", "the list's backup",
                  [] {
                      // A relative link target is read from the link's own folder, so from sub the
                      // backup is ../Murvik.bak. chain.html then reaches it in two steps.
                      std::filesystem::create_symlink("../Murvik.bak", "sub/b.html");
                      std::filesystem::create_symlink("sub/b.html", "chain.html");
                  }},
        OwnOutput{"TheListThroughALinkedFolder", "here/Murvik.txt", "the list",
                  [] { std::filesystem::create_symlink(std::filesystem::current_path(), "here"); }},
        OwnOutput{"ASecondNameOfTheList", "sub/hard.html", "the list",
                  [] { std::filesystem::create_hard_link("Murvik.txt", "sub/hard.html"); }},
        OwnOutput{"ASecondNameOfADatedCopy", "copy.html", "a dated copy of the list",
                  [] { std::filesystem::create_hard_link("31459.txt", "copy.html"); }}),
    caseName);

// A FIFO, a socket, a folder and, as root, a device node of its own here
// for the device of /dev/full: none is replaced, nothing is left beside it.
class ExportOntoNoFile : public ::testing::TestWithParam<std::string> {
protected:
    TempDir dir;
};

// Each case leaves at "out", before the run, something that is no regular file, with the list
// beside it.
TEST_P(ExportOntoNoFile, IsRefusedAndLeftAsItIs) {
    writeBytes("Murvik.txt", cp1251Lines({"http://a.example Пример"}));
    const std::string kind = GetParam();
    // Filled only in the device case, from /dev/full, whose device number the new node takes.
    struct stat full {};
    if (kind == "fifo") {
        ASSERT_EQ(mkfifo("out", 0600), 0);
    } else if (kind == "socket") {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "out");
        // bind makes the socket's file at this relative path in the current folder. close leaves
        // that file behind, and the export then meets it.
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
    } else if (kind == "folder") {
        std::filesystem::create_directory("out");
    } else {
        // Making a character device needs root; for anyone else the case is skipped, not failed.
        if (geteuid() != 0)
            GTEST_SKIP() << "only root makes device nodes";
        ASSERT_EQ(stat("/dev/full", &full), 0);
        ASSERT_EQ(mknod("out", S_IFCHR | 0600, full.st_rdev), 0);
    }
    struct stat before {};
    // lstat does not follow links. The type, inode and device number taken here and again after
    // the run show whether "out" was replaced or removed and made again.
    ASSERT_EQ(lstat("out", &before), 0);
    const CliRun run = runCli({"export", "-o", "out"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    expectOneLine(run.err, " is a folder, device, FIFO or socket, no file: nothing written");
    struct stat after {};
    ASSERT_EQ(lstat("out", &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    // No temporary or partial output is left beside the list.
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"Murvik.txt", "out"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportOntoNoFile,
                         ::testing::Values("fifo", "socket", "folder", "device"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });
#endif

#ifdef _WIN32
// The devices every folder has on Windows.
TEST(ExportOntoADevice, IsRefusedInOneLine) {
    TempDir dir;
    writeBytes("Murvik.txt", cp1251Lines({"http://a.example Пример"}));
    // On Windows these names open a device in any folder, so no file has to exist for them to be
    // refused.
    for (const char* device : {"NUL", "CON", "COM1"}) {
        const CliRun run = runCli({"export", "-o", device});
        EXPECT_EQ(run.status, 2) << device;
        expectOneLine(run.err, " is a folder, device, FIFO or socket, no file: nothing written");
    }
    EXPECT_EQ(folderEntries(), (std::set<std::string>{"Murvik.txt"}));
}
#endif

// Every byte a line can hold (all but CR, which ends it, and Ctrl-Z, which
// ends what is readable), in the address and in the description, lines
// that begin with spaces or an LF, end in a space, have no address a
// browser takes or one it would change, and markup and our own attribute
// in their text: exported, then imported into an empty list, the same
// bytes.
TEST(ExportImport, EveryLineTheListCanHoldComesBackByteForByte) {
    TempDir dir;
    // every ends up with 254 bytes: all 256 values but CR and Ctrl-Z.
    std::string every;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != 0x1A)
            every += static_cast<char>(b);
    std::string everyButSpace = every;
    // The one space byte is taken out, so the address stays a single word of 253 bytes. The
    // description after the single space holds every byte, spaces included.
    everyButSpace.erase(everyButSpace.find(' '), 1);
    const std::vector<std::string> lines = {
        "http://x.example/" + everyButSpace + " " + every,
        every,
        "   three leading spaces",
        " ",
        "\t",
        "http://trailing.example/ ",
        "http://two.example/  two spaces ",
        "javascript:alert(1) bookmarklet",
        "place:sort=8 smart folder",
        cp1251("www.example.ru Пример"),
        "ftp.example.org",
        cp1251("C:\\Мои*документы\\100%#?.txt файл"),
        "\\\\server\\share\\a.txt",
        "/home/user/a*b.txt",
        "\nbegins with an LF",
        "a\nb\nc",
        cp1251("заметка без адреса"),
        "http://x.example/%41%2A* a*b %41 &amp; &lt;/A&gt; </A> <DT><A HREF=\"x\">",
        "http://q.example/\"quoted\" \"title\" 'single'",
        "http://y.example/ DATA-LIMVAR-LINE=\"www.other.example\"",
    };
    const std::string list = listOf(lines);
    const auto [exported, imported] = exportThenImport(list);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(imported.status, 0) << imported.err;
    // All 20 lines are new to the empty list in b, so the report must count each of them; none may
    // be merged away or dropped.
    EXPECT_NE(imported.out.find("Imported 20 new lines"), std::string::npos) << imported.out;
    // The bytes must match exactly: the CR LF ends, Windows-1251 and the order of the lines.
    EXPECT_EQ(readBytes("b/Murvik.txt"), list);
}

// One line and the <A> entry export must write for it. href is what a browser opens, attribute is
// the line itself in encoded form, and title is what a browser shows.
struct BrowserCase {
    std::string name;
    std::string line; // UTF-8
    std::string href;
    std::string attribute; // DATA-LIMVAR-LINE
    std::string title;
};

void PrintTo(const BrowserCase& c, std::ostream* out) {
    *out << c.line;
}

class ExportForBrowsers : public ::testing::TestWithParam<BrowserCase> {
protected:
    TempDir dir;
};

TEST_P(ExportForBrowsers, WritesTheAddressAsABrowserOpensItAndCarriesTheLine) {
    writeBytes("Murvik.txt", listOf({cp1251(GetParam().line)}));
    // With no -o the HTML goes to standard output, so run.out holds the whole file.
    const CliRun run = runCli({"export"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The entry must appear whole: one line ending in LF, with HREF before DATA-LIMVAR-LINE and
    // then the title.
    const std::string entry = "<DT><A HREF=\"" + GetParam().href + "\" DATA-LIMVAR-LINE=\"" +
                              GetParam().attribute + "\">" + GetParam().title + "</A>\n";
    EXPECT_NE(run.out.find(entry), std::string::npos) << run.out;
}

// In ADrivePath the backslashes become slashes and * a space, and %, # and ? become %25, %23 and
// %3F in the address, while the attribute encodes only the %. In the Controls case the tab is %09
// in both, \x01 and LF are %01 and %0A in the attribute, and each control is a space in the title.
// For "  note" the href is empty and the title loses one space.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExportForBrowsers,
    ::testing::Values(
        BrowserCase{"WwwGetsHttp", "www.example.ru Пример", "http://www.example.ru",
                    "www.example.ru Пример", "Пример"},
        BrowserCase{"FtpGetsFtp", "ftp.example.org", "ftp://ftp.example.org", "ftp.example.org",
                    ""},
        BrowserCase{"ADrivePathIsAFileAddress", "C:\\Мои*документы\\100%#?.txt мой файл",
                    "file:///C:/Мои документы/100%25%23%3F.txt",
                    "C:\\Мои*документы\\100%25#?.txt мой файл", "мой файл"},
        BrowserCase{"AShareIsAFileAddress", "\\\\server\\share\\a.txt", "file://server/share/a.txt",
                    "\\\\server\\share\\a.txt", ""},
        BrowserCase{"AnAbsolutePathIsAFileAddress", "/home/u/a*b.txt", "file:///home/u/a b.txt",
                    "/home/u/a*b.txt", ""},
        BrowserCase{"ControlsAreEncodedInTheAddressAndSpacesInTheTitle",
                    "http://x.example/a\tb t\x01x\ny", "http://x.example/a%09b",
                    "http://x.example/a%09b t%01x%0Ay", "t x y"},
        BrowserCase{"MarkupIsText", "https://e.example/?a=1&b=\"2\" <b>&amp;</b>",
                    "https://e.example/?a=1&amp;b=&quot;2&quot;",
                    "https://e.example/?a=1%26b=%222%22 %3Cb%3E%26amp;%3C/b%3E",
                    "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
        BrowserCase{"AnAddressWithASchemeStays", "mailto:a@b.example почта", "mailto:a@b.example",
                    "mailto:a@b.example почта", "почта"},
        BrowserCase{"ABookmarkletStays", "javascript:alert(1) js", "javascript:alert(1)",
                    "javascript:alert(1) js", "js"},
        BrowserCase{"ALineThatBeginsWithASpaceHasNoAddress", "  note", "", "  note", " note"}),
    [](const ::testing::TestParamInfo<BrowserCase>& info) { return info.param.name; });

TEST(Export, SaysWhatItChangedForBrowsersAndWhatItLeftOut) {
    TempDir dir;
    writeBytes("Murvik.txt", listOf({"http://a.example a", "", "www.example.ru b", "C:\\x.txt c",
                                     "http://t.example/\tx", "  no address", ""}));
    const std::string said =
        "; 2 empty lines left out; for browsers: 2 addresses given a scheme (www., ftp., "
        "local paths), 1 line's control characters as spaces or %XX, 1 line without an address "
        "they take, left out by them; an import of the file gives every line back as it is\n";
    // Exporting to a file puts the summary on standard output. Exporting to standard output puts
    // the HTML there and the same summary, with its limvar export: prefix, on the error stream.
    const CliRun toFile = runCli({"export", "-o", "out.html"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.starts_with("Exported 5 lines to ")) << toFile.out;
    EXPECT_TRUE(toFile.out.ends_with("out.html" + said)) << toFile.out;
    const CliRun toOutput = runCli({"export"});
    EXPECT_EQ(toOutput.status, 0) << toOutput.err;
    EXPECT_TRUE(toOutput.out.starts_with("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_EQ(toOutput.err, "limvar export: 5 lines" + said);
}

// A line whose bookmark would hold more than an import reads in one field
// is left out and counted; the file still imports, with the other lines.
TEST(ExportImport, ALineOfMoreThanAnImportReadsIsLeftOutAndCounted) {
    TempDir dir;
    // 2 << 20 makes 2 MiB of a in the address alone. The 300,000 quotes stay under 1 MiB as raw
    // bytes, so that line is left out only once its quotes are written in escaped form.
    const auto [exported, imported] = exportThenImport(listOf(
        {"http://ok.example/ ok", "http://x.example/" + std::string(std::size_t{2} << 20, 'a'),
         "http://title.example/ " + std::string(300000, '"')}));
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(exported.out.starts_with("Exported 1 line to ")) << exported.out;
    EXPECT_TRUE(exported.out.ends_with(
        "; 2 lines left out: more than an import reads (1 MiB in an address, title or line)\n"))
        << exported.out;
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Only the first line reaches b; neither long line is written there in any form.
    EXPECT_EQ(readBytes("b/Murvik.txt"), "http://ok.example/ ok\r\n");
}

// An exported file edited by hand: what was edited is read as any
// browser's bookmark (the new address, the folder it was moved into, a
// bookmarklet skipped), what was not comes back as its line.
TEST(ExportImport, WhatWasEditedAfterTheExportIsReadAsABrowsersBookmark) {
    TempDir dir;
    // The first bookmark matches its line and comes back as it. The second's address and the
    // third's title differ from the line, so each is read from HREF and title, the address with
    // its scheme. The fourth's bookmarklet differs and is skipped. The fifth keeps %0D as text.
    // The last was moved into Folder, which follows in brackets.
    writeBytes("b.html",
               "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
               "<DT><A HREF=\"http://www.example.ru\" DATA-LIMVAR-LINE=\"www.example.ru as "
               "exported\">as exported</A>\n"
               "<DT><A HREF=\"http://edited.example/\" DATA-LIMVAR-LINE=\"http://old.example/ "
               "title\">title</A>\n"
               "<DT><A HREF=\"http://www.example.ru\" DATA-LIMVAR-LINE=\"www.example.ru "
               "x\">retitled</A>\n"
               "<DT><A HREF=\"javascript:x()\" DATA-LIMVAR-LINE=\"javascript:y() t\">t</A>\n"
               "<DT><A HREF=\"http://cr.example/%0Dx\" "
               "DATA-LIMVAR-LINE=\"http://cr.example/%0Dx\"></A>\n"
               "<DT><H3>Folder</H3><DL><p>\n"
               "<DT><A HREF=\"http://www.example.ru\" DATA-LIMVAR-LINE=\"www.example.ru "
               "moved\">moved</A>\n"
               "</DL><p>\n</DL><p>\n");
    const CliRun run = runCli({"import", "b.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The changed bookmarklet is the one bookmark skipped.
    EXPECT_NE(run.out.find("1 skipped"), std::string::npos) << run.out;
    EXPECT_EQ(readBytes("Murvik.txt"),
              listOf({"www.example.ru as exported", "http://edited.example/ title",
                      "http://www.example.ru retitled", "http://cr.example/%0Dx",
                      "http://www.example.ru moved [Folder]"}));
}

} // namespace
