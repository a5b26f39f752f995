// The progress line of check and titles as a person sees it: its text for a
// count, and what stays on a terminal of a given width after it was drawn,
// redrawn and taken away (a small terminal here reads the bytes as a real
// one does: "\r" back to the row's start, a line that reaches the last column
// going on in the next row).
#include "care/progress_line.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using limvar::ProgressLine;

namespace {

// The screen of a terminal columns wide after bytes were written to it.
// The cursor stays in the last column once a row is full (as xterm's does)
// and the next character begins the next row.
std::vector<std::string> screen(const std::string& bytes, std::size_t columns) {
    std::vector<std::string> rows(1, std::string(columns, ' '));
    std::size_t row = 0;
    std::size_t column = 0;
    bool wrapNext = false;
    for (char c : bytes) {
        if (c == '\r') {
            column = 0;
            wrapNext = false;
            continue;
        }
        if (c == '\n') {
            column = 0;
            wrapNext = false;
            rows.emplace_back(columns, ' ');
            ++row;
            continue;
        }
        if (wrapNext) {
            rows.emplace_back(columns, ' ');
            ++row;
            column = 0;
            wrapNext = false;
        }
        rows[row][column] = c;
        if (column + 1 == columns)
            wrapNext = true;
        else
            ++column;
    }
    for (std::string& r : rows)
        r.erase(r.find_last_not_of(' ') + 1);
    while (rows.size() > 1 && rows.back().empty())
        rows.pop_back();
    return rows;
}

struct Count {
    const char* name;
    std::size_t done, total;
    double seconds;
    const char* text;
};

void PrintTo(const Count& c, std::ostream* os) {
    *os << c.name;
}

class ProgressText : public testing::TestWithParam<Count> {};

TEST_P(ProgressText, SaysDoneRateAndTimeLeft) {
    EXPECT_EQ(ProgressLine::text(GetParam().done, GetParam().total, GetParam().seconds),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ProgressText,
    testing::Values(Count{"nothing_yet", 0, 10, 0.0, "0/10 links, 0.0/s"},
                    Count{"no_time_passed", 3, 10, 0.0, "3/10 links, 0.0/s"},
                    Count{"half_way", 5, 10, 2.0, "5/10 links, 2.5/s, 0:02 left"},
                    Count{"minutes_left", 1, 1000, 0.5, "1/1000 links, 2.0/s, 8:20 left"},
                    Count{"more_than_an_hour_left", 1, 100000, 1.0,
                          "1/100000 links, 1.0/s, 1666:39 left"},
                    Count{"slower_than_one_a_second", 1, 3, 4.0, "1/3 links, 0.2/s, 0:08 left"},
                    Count{"all_done", 10, 10, 4.0, "10/10 links, 2.5/s"}),
    CaseByName{});

TEST(ProgressLine, DrawsNothingWhenTheStreamIsNoTerminal) {
    std::ostringstream err;
    {
        ProgressLine line(err, false, 10, 80);
        line.update(1);
        line.update(10);
        line.clear();
    }
    EXPECT_EQ(err.str(), "");
}

TEST(ProgressLine, ClearedByItsEndWhenNeverClearedByHand) {
    std::ostringstream err;
    {
        ProgressLine line(err, true, 10, 80);
        line.update(4);
        EXPECT_EQ(screen(err.str(), 80)[0].rfind("4/10 links, ", 0), 0u) << err.str();
    }
    EXPECT_EQ(screen(err.str(), 80), std::vector<std::string>{""}) << err.str();
}

TEST(ProgressLine, ClearingALineNeverDrawnWritesNothing) {
    std::ostringstream err;
    ProgressLine line(err, true, 10, 80);
    line.clear();
    EXPECT_EQ(err.str(), "");
}

// Draws the line for done, then redraws it for done2 once the line takes a
// redraw (at most five a second: the test asks until it is drawn).
std::string drawnTwice(std::size_t total, std::size_t done, std::size_t done2,
                       std::size_t columns) {
    std::ostringstream err;
    ProgressLine line(err, true, total, columns);
    line.update(done);
    const std::size_t once = err.str().size();
    while (err.str().size() == once) {
        std::this_thread::yield();
        line.update(done2);
    }
    return err.str();
}

TEST(ProgressLine, ARedrawCoversTheLongerLineBefore) {
    // "999/1000 links, R/s, 0:00 left", then the shorter "1000/1000 links, R/s".
    const std::string bytes = drawnTwice(1000, 999, 1000, 80);
    const std::vector<std::string> rows = screen(bytes, 80);
    ASSERT_EQ(rows.size(), 1u) << bytes;
    EXPECT_EQ(rows[0].rfind("1000/1000 links, ", 0), 0u) << bytes;
    EXPECT_EQ(rows[0].find("left"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
}

// A terminal narrower than the line: the line is cut to one row, so that
// the next redraw and the clearing go back to its start.
struct Width {
    const char* name;
    std::size_t columns;
};

void PrintTo(const Width& w, std::ostream* os) {
    *os << w.name;
}

class NarrowTerminal : public testing::TestWithParam<Width> {};

// The row begins with as much of start as fits short of the last column.
void expectRowStart(const std::vector<std::string>& rows, const std::string& start,
                    std::size_t columns) {
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_LT(rows[0].size(), columns) << rows[0];
    const std::string row = rows[0] + std::string(columns - rows[0].size(), ' ');
    const std::size_t n = std::min(columns - 1, start.size());
    EXPECT_EQ(row.substr(0, n), start.substr(0, n));
}

TEST_P(NarrowTerminal, KeepsTheLineInOneRowAndLeavesNothing) {
    const std::size_t columns = GetParam().columns;
    std::ostringstream err;
    {
        ProgressLine line(err, true, 123456, columns);
        line.update(1);
        expectRowStart(screen(err.str(), columns), "1/123456 links, ", columns);
        line.clear();
        EXPECT_EQ(screen(err.str(), columns), std::vector<std::string>{""}) << err.str();
    }
    expectRowStart(screen(drawnTwice(123456, 1, 2, columns), columns), "2/123456 links, ", columns);
}

INSTANTIATE_TEST_SUITE_P(Widths, NarrowTerminal,
                         testing::Values(Width{"twenty_columns", 20}, Width{"ten_columns", 10},
                                         Width{"two_columns", 2}),
                         CaseByName{});

} // namespace
