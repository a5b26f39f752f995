#include "edits/list_change.h"

#include "edits/line_set.h"
#include "links/codepage.h"
#include "links/line_scanner.h"
#include "links/list_copies.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "links/list_texts.h"
#include "platform/files/file_access.h"
#include "platform/system/clock.h"
#include "platform/system/io_error.h"

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace limvar {

std::string copyBeforeChange() {
    if (entryKind(listFilePath()) == EntryKind::Missing)
        return {};
    const LocalTime now = localTime();
    std::string name;
    try {
        name = copyListFileToNewDatedName(now);
    } catch (const IoError&) {
        throw std::runtime_error(utf16ToUtf8(kNotSavedToText) + datedCopyName(now));
    }
    return name;
}

namespace {

// The lines offered that the list lacks, as the append takes them: runs of
// the text offered where its lines end in CR LF, and copies with a CR LF of
// their own where they end otherwise.
struct Missing {
    std::vector<std::string_view> text; // each line followed by CR LF
    std::deque<std::string> own;        // stays where it is as the deque grows
    std::size_t lines = 0;
    std::size_t offered = 0; // the lines offered, empty ones left out

    // The line of data at line.
    void add(std::string_view data, const LineSpan& line) {
        ++lines;
        const std::string_view withEnd = data.substr(line.begin, line.next - line.begin);
        if (withEnd.size() != line.text.size() + 2 || !withEnd.ends_with("\r\n")) {
            own.push_back(std::string(line.text) + "\r\n");
            text.emplace_back(own.back());
        } else if (!text.empty() && text.back().data() + text.back().size() == withEnd.data()) {
            text.back() = std::string_view(text.back().data(), text.back().size() + withEnd.size());
        } else {
            text.push_back(withEnd);
        }
    }
};

// The lines of data by the line rules, counted.
std::size_t linesIn(std::string_view data) {
    LineScanner scanner;
    scanner.count(data);
    scanner.finish([](const LineBounds&) { return true; });
    return static_cast<std::size_t>(scanner.lines());
}

// Gathers lines for a LineSet's batch operations: f(lines, spans) with up
// to LineSet::kBatch of them and where each lies.
template <class F> class Batches {
public:
    explicit Batches(F f) : f_(std::move(f)) {}
    void add(const LineSpan& line) {
        spans_[n_] = line;
        lines_[n_++] = line.text;
        if (n_ == LineSet::kBatch)
            flush();
    }
    void flush() {
        if (n_ > 0)
            f_(std::span<const std::string_view>(lines_, n_), spans_);
        n_ = 0;
    }

private:
    F f_;
    std::string_view lines_[LineSet::kBatch];
    LineSpan spans_[LineSet::kBatch];
    std::size_t n_ = 0;
};

// Calls f(run) for each run of whole readable lines of the list file held
// open, read a block at a time (see LineRuns).
template <class F> void forEachListRun(SharedReadFile& file, F&& f) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    LineRuns runs;
    for (;;) {
        const std::size_t got = file.read(runs.room(kBlock), kBlock);
        if (!runs.commit(got, [&](LineRuns::Run run) {
                f(run);
                return true;
            }))
            break;
    }
}

// The lines offered that neither the list holds nor an earlier line
// offered is. listRuns(f) calls f(run) for each run of whole lines of the
// list, whose bytes need to stay only while f runs. Only the lines offered
// are held: the list is read once, each of its lines looked up.
template <class ListRuns>
Missing missingLines(ListRuns&& listRuns, std::span<const std::string> offered) {
    std::size_t offeredLines = 0;
    for (const std::string& text : offered)
        offeredLines += linesIn(text);
    LineSet seen;
    seen.reserve(offeredLines); // so that the places stay
    // The lines offered, each once: where the first of each went.
    std::vector<bool> first;
    std::vector<LineSet::Place> places;
    for (const std::string& text : offered) {
        Batches batches([&](std::span<const std::string_view> lines, const LineSpan*) {
            const std::size_t from = first.size();
            first.resize(from + lines.size(), false);
            seen.insert(lines, [&](std::size_t i, LineSet::Place at) {
                first[from + i] = true;
                places.push_back(at);
            });
        });
        forEachLine(std::string_view(text), [&](const LineSpan& line) {
            if (!line.text.empty())
                batches.add(line);
            return true;
        });
        batches.flush();
    }
    // Those the list holds.
    listRuns([&](std::string_view run) {
        Batches batches(
            [&](std::span<const std::string_view> lines, const LineSpan*) { seen.mark(lines); });
        forEachLine(run, [&](const LineSpan& line) {
            batches.add(line);
            return true;
        });
        batches.flush(); // while the run's bytes are there
    });
    // The first of each that the list lacks, in order.
    Missing missing;
    std::size_t next = 0;
    for (const std::string& text : offered)
        forEachLine(std::string_view(text), [&](const LineSpan& line) {
            if (line.text.empty())
                return true;
            if (first[missing.offered++] && !seen.marked(places[next++]))
                missing.add(text, line);
            return true;
        });
    return missing;
}

// What the list lacked when it was first read, and its state then (none
// when there was no list or the system cannot tell).
struct FirstLook {
    Missing missing;
    std::optional<FileStamp> stamp;
    bool empty = true; // nothing readable in it, or no list at all
};

// The readable content of a list held whole, as one run of lines.
auto runsOf(std::string_view readable) {
    return [readable](auto&& f) { f(readable); };
}

FirstLook firstLook(std::span<const std::string> offered) {
    const std::string path = listFilePath();
    if (entryKind(path) == EntryKind::Missing)
        return {missingLines(runsOf({}), offered), std::nullopt};
    SharedReadFile file(path);
    // Taken before the read: a write meanwhile changes the stamp.
    const std::optional<FileStamp> stamp = file.stamp();
    bool empty = true;
    Missing missing = missingLines(
        [&](auto&& f) {
            forEachListRun(file, [&](std::string_view run) {
                empty = empty && run.empty();
                f(run);
            });
        },
        offered);
    return {std::move(missing), stamp, empty};
}

} // namespace

AddedLines addMissingLines(std::span<const std::string> offered,
                           const std::function<void()>& beforeChange) {
    FirstLook look = firstLook(offered);
    AddedLines result;
    if (look.missing.lines == 0) {
        result.already = look.missing.offered;
        return result;
    }
    beforeChange();
    Missing again;
    result.added = appendListText([&](ListAtAppend& list) {
        // The same lines are missing while the list is as it was at the
        // first look (the first time only: a second is after a change).
        const bool same =
            (look.stamp && list.stamp() == look.stamp) || (look.empty && list.readable().empty());
        look.stamp.reset();
        look.empty = false;
        if (same)
            return look.missing.text;
        again = missingLines(runsOf(list.readable()), offered);
        return again.text;
    });
    result.already = look.missing.offered - result.added;
    return result;
}

std::string listFileName() {
    return listFilePath();
}

} // namespace limvar
