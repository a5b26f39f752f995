/*
 * Runs a check over the list file. Each line's address is read once: lines with no web URL are
 * reported at once as SKIPPED, and the web links either take a saved answer (with --resume, when
 * the stored line is unchanged) or are queued on a LinkFetcher. Answers come back in any order,
 * but printReady reports them strictly in file order. On an end signal the finished answers are
 * saved for --resume and 130 is returned. Otherwise the state file is removed, the summary is
 * written, and then the not-OK list and the moved-address edits follow, in that order.
 */
#include "care/check_command.h"

#include "care/check_state.h"
#include "care/progress_line.h"
#include "care/report.h"
#include "care/web_address.h"
#include "links/codepage.h"
#include "links/list_edit.h"
#include "links/list_file.h"
#include "links/list_lines.h"
#include "platform/end_signals.h"
#include "platform/file_access.h"

#include <filesystem>
#include <map>
#include <stdexcept>

namespace limvar {
namespace {

// index is the zero-based line number in the file (reports add 1). done turns true once outcome
// holds an answer, whether from the fetcher or from a saved state.
struct WebLink {
    long long index;
    std::string line;
    std::string url;
    bool done = false;
    FetchOutcome outcome;
};

// One slot for each status value from 0 through Skipped; the enum value is the index into counts.
constexpr int kStatusCount = static_cast<int>(LinkStatus::Skipped) + 1;

// Only statuses with a nonzero count are named, in enum order: counts of 3 and 1 in two statuses
// give "4 links: 3 A, 1 B", where A and B are their statusName. All zero gives just "0 links".
std::string summary(const long long (&counts)[kStatusCount]) {
    long long total = 0;
    std::string parts;
    for (int s = 0; s < kStatusCount; ++s) {
        if (counts[s] == 0)
            continue;
        total += counts[s];
        parts += (parts.empty() ? "" : ", ") + std::to_string(counts[s]) + ' ' +
                 std::string(statusName(static_cast<LinkStatus>(s)));
    }
    return std::to_string(total) + (total == 1 ? " link" : " links") +
           (parts.empty() ? "" : ": " + parts) + '\n';
}

// The links that are not OK as a list of their own, FOLDER/Murvik.txt; a
// name already standing there is never replaced.
void writeNotOkList(const std::string& folder, const std::vector<WebLink>& links) {
    std::string content;
    // Lines are copied as they stand, in file order, with CRLF endings.
    for (const WebLink& link : links)
        if (link.outcome.status != LinkStatus::Ok)
            content += link.line + "\r\n";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error(folder + ": " + error.message());
    const std::string target = (std::filesystem::path(folder) / kListFileName).string();
    // symlink_status does not follow links, so a symlink standing there, even a dangling one, also
    // stops the write.
    if (std::filesystem::symlink_status(target, error).type() !=
        std::filesystem::file_type::not_found)
        throw std::runtime_error(target + " exists already: name a new or an empty folder");
    writeCopyAtomically(target, content, listFilePath());
}

// The moved addresses replaced by their final ones, descriptions kept.
void applyMoved(std::FILE* out, const std::vector<WebLink>& links) {
    std::vector<LineEdit> edits;
    for (const WebLink& link : links) {
        if (link.outcome.status != LinkStatus::Moved)
            continue;
        // A final URL with a character that Windows-1251 lacks cannot be stored, so the line is
        // kept and reported.
        std::optional<std::string> address = utf8ToCp1251(link.outcome.finalUrl);
        if (!address) {
            writeOut(out, reportLine("KEPT", link.index + 1, lineAddress(link.line),
                                     "the final address cannot be stored in the list"));
            continue;
        }
        // Each space in the new address becomes '*', so the stored address stays one word before
        // its description.
        for (char& c : *address)
            if (c == ' ')
                c = '*';
        const std::string_view rest =
            std::string_view(link.line).substr(lineAddress(link.line).size());
        // The edit carries the line as it was checked; a line that differs now comes back in
        // notThere and is left alone.
        edits.push_back({link.index, link.line, *address + std::string(rest)});
    }
    if (edits.empty()) {
        writeOut(out, "no moved address to replace\n");
        return;
    }
    const EditOutcome done = editListLines(edits);
    for (long long index : done.notThere)
        writeOut(out, "line " + std::to_string(index + 1) +
                          " changed since it was checked: not replaced\n");
    if (!done.applied.empty())
        writeOut(out, "replaced " + std::to_string(done.applied.size()) +
                          " moved addresses; the list before is in " + done.copyName + '\n');
}

} // namespace

int runCheck(const CheckOptions& options, std::FILE* out, std::FILE* err) {
    try {
        // Set up before any work, so a signal during reading or fetching is later seen by
        // endSignalCame.
        catchEndSignals();
        if (!listFileExists())
            throw std::runtime_error(std::string(kListFileName) + ": File not found");
        long long counts[kStatusCount] = {};

        // emplace keeps the first answer when the state holds one index twice.
        std::map<long long, SavedAnswer> saved;
        if (options.resume) {
            for (SavedAnswer& a : loadCheckState(kCheckStateFileName))
                saved.emplace(a.index, std::move(a));
            if (saved.empty())
                writeOut(out, "no interrupted check to go on with: checking every link\n");
        }

        // Addresses that need no answer are reported as they are read; the
        // web links wait for theirs, and are reported in file order.
        std::vector<WebLink> links;
        forEachListLine(listFilePath(), [&](std::string_view line, long long index) {
            const std::string_view address = lineAddress(line);
            // Lines with an empty address get neither a report nor a count.
            if (address.empty())
                return;
            WebAddress web = webAddressOf(address);
            if (web.url.empty()) {
                ++counts[static_cast<int>(LinkStatus::Skipped)];
                writeOut(out, reportLine("SKIPPED", index + 1, address, web.skipReason));
                return;
            }
            links.push_back({index, std::string(line), std::move(web.url), false, {}});
        });

        HttpOptions http;
        http.userAgent = userAgent();
        http.resolve = options.resolve;
        http.maxRunning = options.fetch.maxRunning;
        HttpClient client(http);
        LinkFetcher fetcher(client, options.fetch);
        std::size_t done = 0;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const auto it = saved.find(links[i].index);
            // A saved answer is reused only when the line at that index is byte for byte the one
            // it was given for; otherwise the link is asked again.
            if (it != saved.end() && it->second.line == links[i].line) {
                links[i].outcome = std::move(it->second.outcome);
                links[i].done = true;
                ++done;
            } else {
                // The fetcher id is the link's position in links, which the callback uses to index
                // back.
                fetcher.add(i, links[i].url);
            }
        }

        ProgressLine progress(stderr, links.size());
        std::size_t printed = 0;
        bool outputFailed = false;
        auto printReady = [&] {
            // printed is the first link not yet reported. It moves over a run of done links and
            // stops at the first that still waits: with answers for links 2 and 0, only 0 is
            // printed, and 2 waits for 1. Counting happens only here.
            for (; printed < links.size() && links[printed].done; ++printed) {
                const WebLink& link = links[printed];
                progress.clear();
                ++counts[static_cast<int>(link.outcome.status)];
                if (!writeOut(out, reportLine(statusName(link.outcome.status), link.index + 1,
                                              lineAddress(link.line), link.outcome.detail)))
                    outputFailed = true;
            }
        };
        // Reports resumed answers at the head of the list before any fetch starts.
        printReady();
        fetcher.run(
            [&](std::uint64_t id, FetchOutcome outcome) {
                links[id].outcome = std::move(outcome);
                links[id].done = true;
                ++done;
                printReady();
                progress.update(done);
            },
            [&] { return endSignalCame() || outputFailed; });
        progress.clear();

        // Every done link is saved, including those still held back from printing behind an
        // unanswered one.
        if (endSignalCame()) {
            std::vector<SavedAnswer> answers;
            for (const WebLink& link : links)
                if (link.done)
                    answers.push_back({link.index, link.line, link.outcome});
            saveCheckState(kCheckStateFileName, answers);
            writeOut(out, "stopped after " + std::to_string(done) + " of " +
                              std::to_string(links.size()) +
                              " links; `limvar check --resume` goes on from there\n");
            std::fflush(out);
            return 130;
        }
        // The state file is removed only after the whole report has been written out.
        if (outputFailed || std::fflush(out) != 0)
            throw std::runtime_error("the report could not be written");
        removeCheckState(kCheckStateFileName);
        writeOut(out, summary(counts));

        if (options.listFolder)
            writeNotOkList(*options.listFolder, links);
        if (options.applyMoved)
            applyMoved(out, links);
        std::fflush(out);
        // Only web links count here: skipped lines are not in links, so they never make the exit
        // status 1.
        const long long notOk =
            static_cast<long long>(links.size()) - counts[static_cast<int>(LinkStatus::Ok)];
        return notOk > 0 ? 1 : 0;
    } catch (const std::exception& e) {
        std::fflush(out);
        std::fprintf(err, "limvar check: %s\n", e.what());
        return 2;
    }
}

} // namespace limvar
