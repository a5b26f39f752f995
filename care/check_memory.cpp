/*
 * Keeps a memory of past checks in a text file: a header line, then one tab-separated record per
 * list line holding the encoded line, its status, the first and last time that status was seen, a
 * run count and an ask-again flag. load validates the file and drops bad or repeated records,
 * counting them. During a run, record and remember update the records with each answer and add to
 * a lasting bad status a note of how long it has held. keepOnly drops lines no longer in the list,
 * and save writes the most recently checked records first, up to a size limit. The file also
 * parses and formats --since durations and days.
 */
#include "care/check_memory.h"

#include "care/check_state.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace limvar {
namespace {

constexpr std::string_view kHeader = "limvar history 1\n";

constexpr UnixSeconds kHour = 3600;
constexpr UnixSeconds kDay = 24 * kHour;
// A record's times lie between 2000-01-01 and a day past now (a clock a
// little ahead on another machine).
constexpr UnixSeconds kEarliest = 946684800;
// runs stops growing at this value, and a stored count above it is refused.
constexpr long long kMaxRuns = 1'000'000'000;

// The six fields, in the order parsedRecord reads them; the line goes through hexField, which
// unhexField reverses.
std::string recordText(const std::string& line, const Remembered& r) {
    std::string text = hexField(line);
    text += '\t';
    text += statusName(r.status);
    text += '\t';
    text += std::to_string(r.since);
    text += '\t';
    text += std::to_string(r.last);
    text += '\t';
    text += std::to_string(r.runs);
    text += r.askAgain ? "\t1\n" : "\t0\n";
    return text;
}

// One record as save wrote it, when it is one.
std::optional<std::pair<std::string, Remembered>> parsedRecord(std::string_view row,
                                                               UnixSeconds now) {
    const std::vector<std::string_view> fields = tabFields(row);
    // An encoded line over twice kMaxRememberedLineBytes is refused before it is decoded.
    if (fields.size() != 6 || fields[0].size() > 2 * kMaxRememberedLineBytes)
        return std::nullopt;
    std::optional<std::string> line = unhexField(fields[0]);
    const std::optional<LinkStatus> status = statusNamed(fields[1]);
    const std::optional<long long> since = numberField(fields[2]);
    const std::optional<long long> last = numberField(fields[3]);
    const std::optional<long long> runs = numberField(fields[4]);
    if (!line || line->empty() || !status || !since || !last || !runs ||
        (fields[5] != "0" && fields[5] != "1"))
        return std::nullopt;
    // Only verdicts are kept (HTTP status 0, so any BLOCKED passes). The times must run from
    // since, no earlier than kEarliest, to last, no later than a day past now, and runs must lie
    // between 1 and kMaxRuns.
    if (!isVerdict(*status, 0) || *since < kEarliest || *since > *last || *last > now + kDay ||
        *runs < 1 || *runs > kMaxRuns)
        return std::nullopt;
    return std::pair{std::move(*line), Remembered{*status, *since, *last, *runs, fields[5] == "1"}};
}

} // namespace

// Whether an answer says something lasting about the link: timeouts, resets, server errors,
// refusals and skips do not, and BLOCKED does unless it came from HTTP 429.
bool isVerdict(LinkStatus status, int httpStatus) {
    switch (status) {
    case LinkStatus::Timeout:
    case LinkStatus::Reset:
    case LinkStatus::Server:
    case LinkStatus::Refused:
    case LinkStatus::Skipped:
        return false;
    case LinkStatus::Blocked:
        return httpStatus != 429;
    default:
        return true;
    }
}

// "36h" gives 129600 and "2d" gives 172800. The count must be from 1 up to 3653 days in its unit
// (87672 hours), so "0d", "h" or "5m" give nullopt.
std::optional<UnixSeconds> sinceSeconds(std::string_view text) {
    if (text.size() < 2 || (text.back() != 'h' && text.back() != 'd'))
        return std::nullopt;
    const std::optional<long long> n = numberField(text.substr(0, text.size() - 1));
    const UnixSeconds unit = text.back() == 'h' ? kHour : kDay;
    if (!n || *n < 1 || *n > 3653 * kDay / unit)
        return std::nullopt;
    return *n * unit;
}

// Whole days when the seconds divide evenly, else hours: 172800 gives "2 days", 3600 gives "1
// hour", 129600 gives "36 hours".
std::string durationText(UnixSeconds seconds) {
    const bool days = seconds % kDay == 0;
    const UnixSeconds n = seconds / (days ? kDay : kHour);
    std::string text = std::to_string(n);
    text += days ? " day" : " hour";
    if (n != 1)
        text += 's';
    return text;
}

// The UTC calendar day of a Unix time, as YYYY-MM-DD.
std::string dayText(UnixSeconds time) {
    using namespace std::chrono;
    const year_month_day day{floor<days>(sys_seconds{seconds{time}})};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string rememberedText(const Remembered& r) {
    std::string text(statusName(r.status));
    text += " since ";
    text += dayText(r.since);
    text += " (";
    text += std::to_string(r.runs);
    text += r.runs == 1 ? " run)" : " runs)";
    return text;
}

// A missing file is an empty memory. Anything else that is not a regular file with the header
// throws, and the run stops until the user moves or removes it.
CheckMemory CheckMemory::load(const std::string& name, UnixSeconds now) {
    namespace fs = std::filesystem;
    CheckMemory memory;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(name, error);
    if (status.type() == fs::file_type::not_found)
        return memory;
    auto refuse = [&](const std::string& why) {
        throw std::runtime_error(name + " " + why +
                                 ": move it away, or remove it to forget the past checks");
    };
    if (status.type() != fs::file_type::regular)
        refuse("is not a file that a check writes");
    // file_size reports an error as the largest value, so an unreadable size is refused here too.
    if (fs::file_size(name, error) > kMaxMemoryBytes + kHeader.size())
        refuse("is larger than the memory of past checks may be");
    const std::string text = readWholeFile(name);
    if (text.rfind(kHeader, 0) != 0)
        refuse("is not the memory of past checks");
    std::size_t pos = kHeader.size();
    while (pos < text.size()) {
        // A last row without a newline is still read.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        auto r = parsedRecord(std::string_view(text).substr(pos, end - pos), now);
        pos = end + 1;
        // Bad rows, and a line already read, are counted in ignored_; the first record of a line
        // wins.
        if (!r || !memory.records_.emplace(std::move(r->first), r->second).second)
            ++memory.ignored_;
    }
    return memory;
}

const Remembered* CheckMemory::find(const std::string& line) const {
    const auto it = records_.find(line);
    return it == records_.end() ? nullptr : &it->second;
}

bool CheckMemory::okSince(const std::string& line, UnixSeconds time) const {
    const Remembered* r = find(line);
    // An OK record still counts when askAgain is false and it was last seen at or after time.
    return r && r->status == LinkStatus::Ok && !r->askAgain && r->last >= time;
}

const Remembered* CheckMemory::record(const std::string& line, const FetchOutcome& outcome,
                                      UnixSeconds now) {
    if (line.size() > kMaxRememberedLineBytes)
        return nullptr;
    const auto it = records_.find(line);
    // Each line is recorded once per run; a repeat gets the record as the first call left it, or
    // null.
    if (!thisRun_.insert(line).second)
        return it == records_.end() ? nullptr : &it->second;
    // An answer that is no verdict creates nothing, but it marks an existing record to be asked
    // again.
    if (!isVerdict(outcome)) {
        if (it == records_.end())
            return nullptr;
        it->second.askAgain = true;
        return &it->second;
    }
    // A new line or a changed status starts afresh with since and last at now and runs at 1; the
    // same status extends last and runs.
    if (it == records_.end() || it->second.status != outcome.status)
        return &(records_[line] = Remembered{outcome.status, now, now, 1, false});
    Remembered& r = it->second;
    r.last = std::max(r.last, now);
    r.runs = std::min(r.runs + 1, kMaxRuns);
    r.askAgain = false;
    return &r;
}

void CheckMemory::remember(const std::string& line, FetchOutcome& outcome, UnixSeconds now) {
    const Remembered* r = record(line, outcome, now);
    // The note appears from the second run of a lasting non-OK verdict on, for example ", <status>
    // since <day> (3 runs)".
    if (r && r->runs > 1 && r->status != LinkStatus::Ok && isVerdict(outcome))
        outcome.detail += ", " + rememberedText(*r);
}

void CheckMemory::keepOnly(const std::unordered_set<std::string_view>& lines) {
    // Keeps the records whose lines appear in lines; the views must point at strings still alive
    // during the call.
    std::erase_if(records_, [&](const auto& r) { return !lines.count(r.first); });
}

void CheckMemory::save(const std::string& name) const {
    // The records checked most lately first, while they fit.
    std::vector<const std::pair<const std::string, Remembered>*> order;
    order.reserve(records_.size());
    for (const auto& r : records_)
        order.push_back(&r);
    // Newest last first, ties broken by line, so the order in the file does not depend on the hash
    // order.
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        return a->second.last != b->second.last ? a->second.last > b->second.last
                                                : a->first < b->first;
    });
    std::string text(kHeader);
    for (const auto* r : order) {
        const std::string row = recordText(r->first, r->second);
        // The first row that no longer fits ends the write, so the oldest records are the ones
        // dropped.
        if (text.size() + row.size() > kMaxMemoryBytes + kHeader.size())
            break;
        text += row;
    }
    writeCopyAtomically(name, text, listFilePath());
}

} // namespace limvar
