/*
 * Runs a check, from reading the list to the exit status. Lines with no web address are reported
 * as SKIPPED as they are read. The web links are gathered, pruned by --since, paired with answers
 * kept from an interrupted run, and handed to fetchInFileOrder; each answer updates the memory,
 * and the rows come out in file order. A stopped run saves the state and the memory. A finished
 * one removes the state, saves the memory and writes the summary, then, when asked, the not-OK
 * list and the moved addresses.
 */
#include "care/check_run.h"

#include "care/check_report.h"
#include "care/check_state.h"
#include "care/report.h"
#include "links/codepage.h"
#include "links/file_lines.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "links/web_address.h"
#include "platform/files/file_access.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <unordered_set>

namespace limvar {
namespace {

// One web line of the list. index counts from zero, so reports show index + 1. url is moved into
// the fetch. done marks an outcome that is there, whether fetched or resumed.
struct WebLink {
    long long index;
    std::string line;
    std::string url;
    bool done = false;
    FetchOutcome outcome;
};

// There is one counter for each status value from 0 through Skipped, indexed by the enum's value.
constexpr int kStatusCount = static_cast<int>(LinkStatus::Skipped) + 1;

// Only statuses with a nonzero count take part, and the total is their sum: counts of 8 and 2 give
// a total of 10 and two parts.
std::string summary(ReportFormat format, const long long (&counts)[kStatusCount]) {
    long long total = 0;
    std::vector<std::pair<std::string_view, long long>> parts;
    for (int s = 0; s < kStatusCount; ++s) {
        if (counts[s] == 0)
            continue;
        total += counts[s];
        parts.emplace_back(statusName(static_cast<LinkStatus>(s)), counts[s]);
    }
    return reportSummary(format, total, parts);
}

// Where --list writes, FOLDER/Murvik.txt: a name that stands nowhere yet,
// in a folder or where one can be made. Asked before the first request, and
// again when the list is written.
std::string notOkListTarget(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder) / kListFileName;
    auto refuse = [](const fs::path& p, fs::file_type type, const std::error_code& error,
                     const char* why) {
        throw std::runtime_error(p.string() +
                                 (type == fs::file_type::none ? ": " + error.message() : why) +
                                 ": name a new or an empty folder");
    };
    std::error_code error;
    // Walks up from the folder to the nearest one that exists. Missing parts can be made later,
    // but any part that stands as something else, or cannot be looked at, is refused. A relative
    // path ends at its empty parent, and an absolute one at its root.
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        const fs::file_type type = fs::status(p, error).type();
        if (type == fs::file_type::directory)
            break;
        if (type != fs::file_type::not_found)
            refuse(p, type, error, " is not a folder");
        if (p == p.parent_path())
            break;
    }
    // symlink_status is used, so a link standing at the name counts as existing and is refused,
    // even one that points nowhere.
    const fs::file_type type = fs::symlink_status(target, error).type();
    if (type != fs::file_type::not_found)
        refuse(target, type, error, " exists already");
    return target.string();
}

// The links that are not OK as a list of their own, FOLDER/Murvik.txt; a
// name already standing there is never replaced.
void writeNotOkList(std::ostream& out, const std::string& folder,
                    const std::vector<WebLink>& links) {
    const std::string target = notOkListTarget(folder);
    std::string content;
    std::size_t count = 0;
    for (const WebLink& link : links)
        if (link.outcome.status != LinkStatus::Ok) {
            // Each not-OK line is written with its bytes as the list holds them, ended by CRLF.
            // Links left out by --since are not in links, so they are not written.
            content += link.line + "\r\n";
            ++count;
        }
    std::error_code error;
    // The folder is made only here, after the check, so a run that stops or throws earlier makes
    // no new folder.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error(folder + ": " + error.message());
    writeCopyAtomically(target, content, listFilePath());
    out << count << " links that are not OK written to " << target << '\n';
}

// The moved addresses replaced by their final ones, descriptions kept.
void applyMoved(const CheckOptions& options, std::ostream& out, const std::vector<WebLink>& links) {
    std::map<long long, std::pair<std::string, std::string>> edits; // index: old line, new
    for (const WebLink& link : links) {
        if (link.outcome.status != LinkStatus::Moved)
            continue;
        // A final address that Windows-1251 cannot hold is reported KEPT and left as it is.
        std::optional<std::string> address = utf8ToCp1251(link.outcome.finalUrl);
        if (!address) {
            out << reportLine("KEPT", link.index + 1, lineAddress(link.line),
                              "the final address cannot be stored in the list");
            continue;
        }
        for (char& c : *address)
            if (c == ' ')
                c = '*';
        const std::string_view address0 = lineAddress(link.line);
        // The new line is the new address followed by everything after the old address, so the
        // description stays.
        edits[link.index] = {link.line, *address + link.line.substr(address0.size())};
    }
    if (edits.empty()) {
        out << "no moved address to replace\n";
        return;
    }
    std::map<long long, bool> replaced;
    const std::size_t changed =
        changeAfterDatedCopy(options, [&](std::string_view line, long long index) {
            // A new pass from index 0 forgets what an earlier pass replaced, so replaced tells
            // only what the last pass did.
            if (index == 0)
                replaced.clear(); // asked again from the start
            const auto it = edits.find(index);
            if (it == edits.end() || line != it->second.first)
                return LineChange{};
            replaced[index] = true;
            return LineChange{LineChange::Kind::Replace, it->second.second};
        });
    for (const auto& [index, edit] : edits)
        if (!replaced.count(index))
            out << reportLine("KEPT", index + 1, lineAddress(edit.first),
                              "the line changed since it was checked");
    out << "replaced " << changed << (changed == 1 ? " moved address\n" : " moved addresses\n");
}

} // namespace

int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
    // What is said beside the rows goes to err in a script's format, whose
    // output holds nothing else.
    std::ostream& notes = options.format == ReportFormat::Text ? out : err;
    openListToAsk();
    if (options.listFolder)
        notOkListTarget(*options.listFolder); // refused now, before the first request
    long long counts[kStatusCount] = {};

    std::map<long long, SavedAnswer> saved;
    if (options.resume) {
        CheckState state = loadCheckState(kCheckStateFileName);
        for (SavedAnswer& a : state.answers)
            saved.emplace(a.index, std::move(a));
        if (state.ignored > 0)
            notes << state.ignored << (state.ignored == 1 ? " record" : " records") << " of "
                  << kCheckStateFileName
                  << " ignored (not what a check writes): their links are asked again\n";
        else if (saved.empty())
            notes << "no interrupted check to go on with: checking every link\n";
    }

    // One now serves the whole run: the memory's records and the --since bound both use it.
    const UnixSeconds now = std::time(nullptr);
    CheckMemory memory = CheckMemory::load(kCheckMemoryFileName, now);
    if (memory.ignored() > 0)
        notes << memory.ignored() << (memory.ignored() == 1 ? " record" : " records") << " of "
              << kCheckMemoryFileName << " ignored (not what a check writes): forgotten\n";

    // Addresses that need no answer are reported as they are read, in
    // blocks; the web links wait for theirs, and are reported in file order.
    std::vector<WebLink> links;
    out << reportHead(options.format);
    {
        ReportBuffer skipped(out);
        forEachFileLine(listFilePath(), [&](std::string_view line, long long index) {
            const std::string_view address = lineAddress(line);
            if (address.empty())
                return;
            WebAddress web = webAddressOf(address);
            if (web.url.empty()) {
                ++counts[static_cast<int>(LinkStatus::Skipped)];
                if (options.format == ReportFormat::Text)
                    skipped.line("SKIPPED", index + 1, address, web.skipReason);
                else
                    skipped.text(reportRow(options.format, "SKIPPED", index + 1, address, nullptr,
                                           web.skipReason));
                skipped.handWhenFull();
                return;
            }
            links.push_back({index, std::string(line), std::move(web.url), false, {}});
        });
    }

    {
        // The set holds views into the lines of links. It and keepOnly are done before erase_if
        // moves those strings, which would leave the views dangling.
        std::unordered_set<std::string_view> inList;
        for (const WebLink& link : links)
            inList.insert(link.line);
        memory.keepOnly(inList);
    }
    const std::size_t listed = links.size();
    if (options.since)
        std::erase_if(links, [&](const WebLink& link) {
            // A link checked OK within the window is dropped entirely: it gets no row and no
            // count, and takes no part in --list, --apply-moved or the exit status.
            return memory.okSince(link.line, now - *options.since);
        });

    LinksToAsk toAsk;
    toAsk.answered.resize(links.size(), false);
    for (std::size_t i = 0; i < links.size(); ++i) {
        toAsk.urls.push_back(std::move(links[i].url)); // not read again
        const auto it = saved.find(links[i].index);
        // A saved answer stands only while the line at its index has the same bytes. An edited or
        // shifted line is asked again.
        if (it != saved.end() && it->second.line == links[i].line) {
            links[i].outcome = std::move(it->second.outcome);
            links[i].done = true;
            toAsk.answered[i] = true;
        }
    }
    const FetchRunEnd end = fetchInFileOrder(
        options, options.fetch, std::move(toAsk),
        [&](std::size_t i, FetchOutcome outcome) {
            // Only fetched answers reach the memory, and remember may add to the detail before the
            // outcome is kept and reported. A resumed answer was remembered by the run that got
            // it, which saved its memory when it stopped.
            memory.remember(links[i].line, outcome, now);
            links[i].outcome = std::move(outcome);
            links[i].done = true;
        },
        [&](std::size_t i) {
            const WebLink& link = links[i];
            // Counting here, as the rows go out, keeps the counts in step with the rows written.
            ++counts[static_cast<int>(link.outcome.status)];
            out << reportRow(options.format, statusName(link.outcome.status), link.index + 1,
                             lineAddress(link.line), &link.outcome, link.outcome.detail);
        },
        out, err);

    // Every done answer, fetched or resumed, goes to the state, and the memory is saved with it.
    // No summary is written.
    if (end.stopped) {
        std::vector<SavedAnswer> answers;
        for (const WebLink& link : links)
            if (link.done)
                answers.push_back({link.index, link.line, link.outcome});
        saveCheckState(kCheckStateFileName, answers);
        memory.save(kCheckMemoryFileName);
        notes << "stopped after " << end.answered << " of " << links.size()
              << " links; `limvar check --resume` goes on from there" << std::endl;
        return kExitStopped;
    }
    // The state is removed only after the report has been flushed. A report that could not be
    // written throws and leaves the state for --resume.
    if (!out.flush())
        throw std::runtime_error("the report could not be written");
    removeCheckState(kCheckStateFileName);
    memory.save(kCheckMemoryFileName);
    out << summary(options.format, counts);
    if (options.since)
        notes << listed - links.size() << " checked OK within " << durationText(*options.since)
              << ", not asked\n";
    out.flush();

    if (options.listFolder)
        writeNotOkList(notes, *options.listFolder, links);
    if (options.applyMoved)
        applyMoved(options, notes, links);
    // Skipped lines are not in links, so notOk counts the web links asked that are not OK: 10
    // links with 8 OK give 2 and kExitNothing.
    const auto notOk =
        static_cast<long long>(links.size()) - counts[static_cast<int>(LinkStatus::Ok)];
    return notOk > 0 ? kExitNothing : kExitDone;
}

} // namespace limvar
