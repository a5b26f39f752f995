// What `limvar check` remembers of its past runs, in a file beside the list:
// for each line still in the list, the verdict it last had, since when it
// has had it without a break and in how many runs. `check --since 7d` asks
// only the links not checked OK within those seven days, and a report says
// "GONE since 2026-11-03 (3 runs)".
//
// A transient answer (TIMEOUT, RESET, SERVER, REFUSED, a 429) is no
// verdict: the record keeps the verdict it had, and the link is asked
// again by the next --since. A line is known by its bytes: one that was
// edited or removed is forgotten at the next rewrite. The file is bounded:
// one record a line of the list (lines over kMaxRememberedLineBytes are
// not remembered), and at most kMaxMemoryBytes, the records checked least
// lately left out past that.
#pragma once

#include "care/link_fetcher.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace limvar {

// The name of the memory, in the list's folder.
inline constexpr const char* kCheckMemoryFileName = "Murvik.history";

inline constexpr std::size_t kMaxRememberedLineBytes = 16 * 1024;
inline constexpr std::size_t kMaxMemoryBytes = 64 * 1024 * 1024;

// Seconds since 1970-01-01 00:00 UTC.
using UnixSeconds = std::int64_t;

struct Remembered {
    LinkStatus status = LinkStatus::Ok;
    UnixSeconds since = 0; // the first run of this unbroken run of the verdict
    UnixSeconds last = 0;  // the last run that gave it
    long long runs = 0;
    bool askAgain = false; // a transient answer came after it
};

// Whether an answer is a verdict to remember.
bool isVerdict(LinkStatus status, int httpStatus);
inline bool isVerdict(const FetchOutcome& outcome) {
    return isVerdict(outcome.status, outcome.httpStatus);
}

// The seconds of a --since value: a whole number of hours or days, "12h",
// "7d", "30d" (at most ten years); nothing for another value.
std::optional<UnixSeconds> sinceSeconds(std::string_view text);

// "7 days", "12 hours", "1 day".
std::string durationText(UnixSeconds seconds);

// "2026-11-03": the day (UTC) of a time.
std::string dayText(UnixSeconds time);

// "GONE since 2026-11-03 (3 runs)".
std::string rememberedText(const Remembered& r);

class CheckMemory {
public:
    // The memory at name; empty when nothing stands there. A name that is
    // not a regular file, a file that does not start as ours or is larger
    // than the memory may be, is an error: never replaced with less. Records
    // that are not what a check writes (a bad date, a status that is no
    // verdict, a line past its bound, a damaged field) are left out and
    // counted.
    static CheckMemory load(const std::string& name, UnixSeconds now);

    std::size_t ignored() const { return ignored_; }

    const Remembered* find(const std::string& line) const;

    // Checked OK at or after the time, and no transient answer since.
    bool okSince(const std::string& line, UnixSeconds time) const;

    // This run's answer for a line, at now: a verdict starts or goes on
    // with its record, a transient answer only marks it to be asked again.
    // A line answered twice in one run (it stands twice in the list) counts
    // once. The record as it is then; none for a line not remembered.
    const Remembered* record(const std::string& line, const FetchOutcome& outcome, UnixSeconds now);

    // Records the answer as above; a verdict that is not OK and was there
    // in an earlier run too gets ", GONE since 2026-11-03 (3 runs)" added
    // to its detail.
    void remember(const std::string& line, FetchOutcome& outcome, UnixSeconds now);

    // Forgets the lines that are not in the list any more.
    void keepOnly(const std::unordered_set<std::string_view>& lines);

    // Replaces the file at name (a link standing there is replaced, never
    // followed; what a copy may not replace is an error).
    void save(const std::string& name) const;

private:
    std::unordered_map<std::string, Remembered> records_;
    std::unordered_set<std::string> thisRun_;
    std::size_t ignored_ = 0;
};

} // namespace limvar
