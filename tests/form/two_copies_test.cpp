// Two copies of the program in one folder, each a real process running the
// real window (tests/form/window_driver.cpp), working on the one list file at
// the same time.
#include "links/list_file.h"
#include "tests/form/window_driver.h"
#include "tests/support/list_lines.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> lines;
    for (int i = first; i <= last; ++i)
        lines.push_back(prefix + std::to_string(i));
    return lines;
}

// The lines of all that start with prefix, in their order.
std::vector<std::string> startingWith(const std::vector<std::string>& all,
                                      const std::string& prefix) {
    std::vector<std::string> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return out;
}

// Each copy loads the list at start; both are told to go once both have.
void startTogether(Driver& a, Driver& b) {
    ASSERT_TRUE(a.waitForLine("step 1"));
    ASSERT_TRUE(b.waitForLine("step 1"));
    writeBytes("go", "");
}

// Each copy's last "show" put exactly the file's lines on its screen.
void expectBothShow(const DriverReport& ra, const DriverReport& rb,
                    const std::vector<std::string>& inFile) {
    ASSERT_EQ(ra.views.size(), 1u);
    ASSERT_EQ(rb.views.size(), 1u);
    EXPECT_EQ(ra.views[0].lines, inFile);
    EXPECT_EQ(rb.views[0].lines, inFile);
}

} // namespace

// Both add lines as fast as they can: every line lands whole, once, and
// each copy's lines keep their order.
TEST(TwoCopies, BothAddingAtOnceLoseNoLineAndMixNone) {
    TempDir dir;
    writeBytes("Murvik.txt", "http://start S\r\n");
    constexpr int kEach = 150;
    // After both are done, each shows the whole list again.
    Driver a(
        {"wait:go", "adds:http://a.example/A:150", "touch:a-done", "wait:b-done", "show", "print"});
    Driver b(
        {"wait:go", "adds:http://b.example/B:150", "touch:b-done", "wait:a-done", "show", "print"});
    startTogether(a, b);
    const DriverReport ra = a.finish();
    const DriverReport rb = b.finish();
    ASSERT_EQ(ra.exitCode, 0) << ra.output;
    ASSERT_EQ(rb.exitCode, 0) << rb.output;
    EXPECT_THAT(ra.errors, IsEmpty());
    EXPECT_THAT(rb.errors, IsEmpty());

    const std::vector<std::string> inFile = limvar::readListFile().lines;
    ASSERT_EQ(inFile.size(), 1u + 2 * kEach);
    EXPECT_EQ(inFile[0], "http://start S");
    EXPECT_EQ(startingWith(inFile, "http://a.example/A"), numbered("http://a.example/A", 1, kEach));
    EXPECT_EQ(startingWith(inFile, "http://b.example/B"), numbered("http://b.example/B", 1, kEach));
    EXPECT_EQ(readBytes("Murvik.txt"), crlfLines(inFile)) << "every line whole, with its CR LF";
    expectBothShow(ra, rb, inFile);
}

// One copy deletes the first line again and again, each time rewriting the
// whole file, while the other adds: every added line survives, and exactly
// the lines the first copy deleted are gone.
TEST(TwoCopies, ALineAddedWhileTheOtherDeletesSurvives) {
    TempDir dir;
    const std::vector<std::string> kept = numbered("http://keep.example/K", 0, 399);
    writeBytes("Murvik.txt", crlfLines(kept));
    constexpr int kDeletes = 80;
    constexpr int kAdds = 80;
    Driver a({"wait:go", "delete:0:80", "touch:a-done", "wait:b-done", "show", "print"});
    Driver b({"wait:go", "adds:http://new.example/N:80", "touch:b-done", "wait:a-done", "show",
              "print"});
    startTogether(a, b);
    const DriverReport ra = a.finish();
    const DriverReport rb = b.finish();
    ASSERT_EQ(ra.exitCode, 0) << ra.output;
    ASSERT_EQ(rb.exitCode, 0) << rb.output;
    EXPECT_THAT(ra.errors, IsEmpty());
    EXPECT_THAT(rb.errors, IsEmpty());
    EXPECT_EQ(ra.beeps, 0) << "no delete was refused";

    const std::vector<std::string> inFile = limvar::readListFile().lines;
    std::vector<std::string> expected(kept.begin() + kDeletes, kept.end());
    EXPECT_EQ(startingWith(inFile, "http://keep.example/K"), expected);
    EXPECT_EQ(startingWith(inFile, "http://new.example/N"),
              numbered("http://new.example/N", 1, kAdds));
    EXPECT_EQ(inFile.size(), expected.size() + kAdds);
    EXPECT_EQ(readBytes("Murvik.txt"), crlfLines(inFile));
    expectBothShow(ra, rb, inFile);
}

// One copy holds the list file's writer lock, as it does while it writes;
// the other starts meanwhile: its load and its add each report error 32,
// and nothing is lost. Once the lock is gone, both work.
TEST(TwoCopies, ALockHeldByTheOtherCopyIsError32AndLosesNothing) {
    TempDir dir;
    writeBytes("Murvik.txt", "a A\r\nb B\r\n");
    Driver holder({"lock", "touch:locked", "wait:tried", "unlock", "touch:unlocked"});
    ASSERT_TRUE(holder.waitForLine("step 3"));
    Driver other({"print", "add:x X", "print", "touch:tried", "wait:unlocked", "show", "print",
                  "add:c C", "print"});
    const DriverReport rh = holder.finish();
    const DriverReport ro = other.finish();
    ASSERT_EQ(rh.exitCode, 0) << rh.output;
    ASSERT_EQ(ro.exitCode, 0) << ro.output;

    EXPECT_THAT(ro.errors, ElementsAre("I/O error 32.", "I/O error 32."));
    ASSERT_EQ(ro.views.size(), 4u);
    EXPECT_THAT(ro.views[0].lines, IsEmpty()) << "the load at start stopped";
    EXPECT_EQ(ro.views[0].label2, "");
    EXPECT_THAT(ro.views[1].lines, IsEmpty()) << "the add stopped before the list";
    EXPECT_EQ(ro.views[1].edit1, "x X");
    EXPECT_THAT(ro.views[2].lines, ElementsAre("a A", "b B"));
    EXPECT_EQ(ro.views[2].label2, "Ссылок: 2");
    EXPECT_THAT(ro.views[3].lines, ElementsAre("a A", "b B", "c C"));
    EXPECT_EQ(readBytes("Murvik.txt"), "a A\r\nb B\r\nc C\r\n");
}

namespace {

// Waits (a minute at most) until a file whose name starts with stem is
// created in the folder watched.
bool waitForCreated(int watch, const std::string& stem) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0)
            return false;
        const ssize_t got = read(watch, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        for (char* at = buffer; at < buffer + got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + e->len;
            if (e->len > 0 && std::string_view(e->name).starts_with(stem))
                return true;
        }
    }
}

} // namespace

// While one copy writes the backup of a delete, it holds the writer's lock
// that it then rewrites the list under: another copy, whose add takes that
// lock, cannot put a line in between, so the backup holds every line the
// delete started from. Here the other copy tries the lock the moment the
// backup's temporary file appears; it gets it only once the delete is done.
TEST(TwoCopies, NoOtherCopyAddsBetweenTheBackupAndTheRewriteOfADelete) {
    TempDir dir;
    const std::vector<std::string> lines = numbered("http://www.example.org/page", 0, 59999);
    const std::string before = crlfLines(lines);
    writeBytes("Murvik.txt", before);
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, ".", IN_CREATE), 0);
    Driver a({"wait:go", "delete:0:1"});
    ASSERT_TRUE(a.waitForLine("step 1"));
    const int list = open("Murvik.txt", O_RDWR | O_CLOEXEC);
    ASSERT_GE(list, 0);
    struct stat opened {};
    fstat(list, &opened);
    writeBytes("go", "");

    ASSERT_TRUE(waitForCreated(watch, ".Murvik.bak."));
    const bool locked = flock(list, LOCK_EX | LOCK_NB) == 0;
    struct stat named {};
    stat("Murvik.txt", &named);
    const bool rewritten = named.st_ino != opened.st_ino;
    close(list);
    close(watch);
    EXPECT_TRUE(!locked || rewritten) << "the lock was free while the backup was written";

    const DriverReport r = a.finish();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.errors, IsEmpty());
    EXPECT_EQ(r.beeps, 0);
    EXPECT_TRUE(readBytes("Murvik.bak") == before);
    EXPECT_TRUE(readBytes("Murvik.txt") == crlfLines({lines.begin() + 1, lines.end()}));
}
