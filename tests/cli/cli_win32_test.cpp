// The Windows program's command line as `cmd` runs it: `limvar ...` finds
// limvar.com (the console twin) before limvar.exe, shows its output and
// gives its exit status. (`check` and `titles`, which need the web servers,
// are in tests/care/cmd_care_win32_test.cpp.)
#include "links/codepage.h"
#include "tests/support/temp_dir.h"

#include "tests/support/cmd_run_win32.h"
#include <gtest/gtest.h>

namespace {

// A console program's text output on Windows ends each line with CR LF.
const std::string kEol = "\r\n";

// The steps run in order in one folder and share its Murvik.txt: add makes the list that list,
// count and find then read. Each runInCmd goes through cmd, so the status and output are what cmd
// gets from the program.
TEST(CmdCommandLine, SubcommandsPrintAndGiveTheirStatus) {
    TempDir dir;
    CmdRun add =
        runInCmd("add http://a.b \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80"); // Пример
    EXPECT_EQ(add.status, 0u) << add.output;
    EXPECT_NE(add.output.find("Added line 1"), std::string::npos) << add.output;
    // The argument came in as UTF-8 bytes, yet the file holds the line in Windows-1251 with CR LF,
    // as cp1251Lines builds it.
    EXPECT_EQ(readBytes("Murvik.txt"), cp1251Lines({"http://a.b Пример"}));

    const CmdRun list = runInCmd("list");
    EXPECT_EQ(list.status, 0u);
    // The line comes back to the console as the same UTF-8 bytes the literal holds, and ends in CR
    // LF.
    EXPECT_EQ(list.output, "http://a.b Пример" + kEol);
    EXPECT_EQ(runInCmd("count").output, "1" + kEol);
    // A search that matches nothing gives 1, kept apart from the 2 that the unknown option below
    // gives.
    EXPECT_EQ(runInCmd("find zzz").status, 1u);

    const CmdRun unknown = runInCmd("--foo");
    EXPECT_EQ(unknown.status, 2u);
    EXPECT_EQ(unknown.output, "limvar: unknown option --foo (see limvar --help)" + kEol);
}

TEST(CmdCommandLine, ImportExportAndMergeWork) {
    TempDir dir;
    // The quotes keep the fixture path one word for cmd even if it holds spaces.
    const CmdRun imported =
        runInCmd("import \"" + std::string(LIMVAR_FIXTURES) + "/chromium.html\"");
    EXPECT_EQ(imported.status, 0u) << imported.output;
    // Each bookmark's folder path follows its title in brackets, with nested folders joined by /.
    // The third line keeps its trailing space.
    EXPECT_EQ(readBytes("Murvik.txt"),
              cp1251Lines({"https://ya.ru/ Яндекс [Панель закладок]",
                           "https://lenta.ru/?a=1&b=2 Лента [Панель закладок/Новости]",
                           "https://example.org/ Example №1 "}));
    EXPECT_EQ(runInCmd("export -o out.html").status, 0u);
    // The export carries the whole line in DATA-LIMVAR-LINE, beside the address and the title a
    // browser shows.
    EXPECT_NE(readBytes("out.html")
                  .find("<DT><A HREF=\"https://ya.ru/\" DATA-LIMVAR-LINE=\"https://ya.ru/ "
                        "Яндекс [Панель закладок]\">Яндекс [Панель закладок]</A>"),
              std::string::npos);
    // other.txt holds one line the list already has and one it lacks, so only "x y" is added, at
    // the end, with CR LF.
    writeBytes("other.txt", cp1251Lines({"https://ya.ru/ Яндекс [Панель закладок]", "x y"}));
    const CmdRun merged = runInCmd("merge other.txt");
    EXPECT_EQ(merged.status, 0u) << merged.output;
    EXPECT_TRUE(readBytes("Murvik.txt").ends_with("x y\r\n"));
}

TEST(CmdCommandLine, DupsNamesTheGroupsAndApplyRemovesOnlyWhatAddsNothing) {
    TempDir dir;
    const std::string list = cp1251Lines({"http://a.b Пример", "http://x.y", "http://a.b Пример",
                                          "http://x.y другое", "HTTP://X.Y/"});
    writeBytes("Murvik.txt", list);
    const CmdRun found = runInCmd("dups");
    EXPECT_EQ(found.status, 1u) << found.output;
    EXPECT_NE(found.output.find("same line: lines 1, 3" + kEol), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("  3 http://a.b Пример" + kEol), std::string::npos) << found.output;
    EXPECT_NE(found.output.find("same address: lines 2, 4" + kEol), std::string::npos)
        << found.output;
    EXPECT_EQ(readBytes("Murvik.txt"), list);

    // "другое" is in no other line: it needs a person, and stays.
    const CmdRun applied = runInCmd("dups --apply");
    EXPECT_EQ(applied.status, 1u) << applied.output;
    EXPECT_NE(applied.output.find("removed 1 line" + kEol), std::string::npos) << applied.output;
    EXPECT_NE(applied.output.find("  needs a person: line 4 says what line 2 does not" + kEol),
              std::string::npos)
        << applied.output;
    EXPECT_EQ(readBytes("Murvik.txt"),
              cp1251Lines({"http://a.b Пример", "http://x.y", "http://x.y другое", "HTTP://X.Y/"}));

    const CmdRun joined = runInCmd("dups --apply --join");
    EXPECT_EQ(joined.status, 1u) << joined.output;
    EXPECT_EQ(readBytes("Murvik.txt"),
              cp1251Lines({"http://a.b Пример", "http://x.y другое", "HTTP://X.Y/"}));
    EXPECT_EQ(runInCmd("dups").status, 1u); // the probable twin stays
}

} // namespace
