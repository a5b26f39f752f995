/*
 * Finds each list line that is a web address with nothing after it, reads the start of its page,
 * and proposes the page's title as that line's description. A BareAddress is made for each such
 * line during the file scan, filled by take from its fetch outcome, printed by the second fetch
 * callback, and read again by the --apply step. That step rewrites a line only when its index and
 * text still match what the scan saw. The result is kExitStopped when the fetch was stopped,
 * kExitDone when every bare address has a title (written, with apply), else kExitNothing.
 */
#include "care/titles_run.h"

#include "care/page_title.h"
#include "care/report.h"
#include "care/title_text.h"
#include "links/codepage.h"
#include "links/file_lines.h"
#include "links/list_file.h"
#include "links/web_address.h"

#include <map>

namespace limvar {
namespace {

struct BareAddress {
    // Zero-based line index from the scan; reports print it plus one.
    long long index;
    std::string line; // the address alone
    std::string url;
    std::string title; // Windows-1251, when one was found
    std::string reason;
};

bool html(std::string_view contentType) {
    return contentType.empty() || startsWithNoCase(contentType, "text/html") ||
           startsWithNoCase(contentType, "application/xhtml+xml");
}

// Leaves title empty and sets reason on every failure; a found title may still carry a reason
// about the characters that were dropped.
void take(BareAddress& a, const FetchOutcome& outcome) {
    const bool answered = outcome.status == LinkStatus::Ok || outcome.status == LinkStatus::Moved ||
                          outcome.status == LinkStatus::Redirected;
    if (!answered) {
        a.reason = std::string(statusName(outcome.status)) + ' ' + outcome.detail;
        return;
    }
    if (!html(outcome.contentType)) {
        a.reason = "not a page: " + outcome.contentType;
        return;
    }
    if (!outcome.bodyEncoding.empty()) {
        // Integer division in the size: a 3000-byte body reads as "2 KiB".
        a.reason = "no title: the page came compressed (" + outcome.bodyEncoding +
                   "), which this system's web client does not undo; " +
                   std::to_string(outcome.body.size() / 1024) + " KiB of compressed bytes read";
        return;
    }
    const PageTitle found = pageTitle(outcome.body, outcome.contentType);
    if (found.title.empty()) {
        a.reason = found.reason;
        return;
    }
    const ListText text = titleForList(found.title);
    if (text.bytes.empty()) {
        a.reason = "no character of the title fits the list's code page";
        return;
    }
    a.title = text.bytes;
    // The title is kept, and this reason is printed indented under its TITLE line.
    if (text.dropped > 0)
        a.reason = std::to_string(text.dropped) + " characters the list cannot hold left out";
}

} // namespace

int runTitles(const TitlesOptions& options, std::ostream& out, std::ostream& err) {
    openListToAsk();
    std::vector<BareAddress> bare;
    forEachFileLine(listFilePath(), [&](std::string_view line, long long index) {
        // A line with a space already has a description, and an empty line has no address.
        if (line.empty() || line.find(' ') != std::string_view::npos)
            return;
        WebAddress web = webAddressOf(line);
        if (!web.url.empty())
            bare.push_back({index, std::string(line), std::move(web.url), {}, {}});
    });

    FetchSettings settings = options.fetch;
    // Whatever options.fetch held for these three settings is replaced here.
    settings.page = true;
    settings.maxBody = kTitleReadBytes;
    settings.stopAfter = "</head";
    LinksToAsk toAsk;
    // Same order as bare, so the index the callbacks receive names bare[i].
    for (const BareAddress& a : bare)
        toAsk.urls.push_back(a.url);
    std::size_t found = 0;
    const FetchRunEnd end = fetchInFileOrder(
        options, settings, std::move(toAsk),
        [&](std::size_t i, const FetchOutcome& outcome) { take(bare[i], outcome); },
        [&](std::size_t i) {
            const BareAddress& a = bare[i];
            // Reads what take stored for this address.
            if (!a.title.empty()) {
                ++found;
                out << reportLine("TITLE", a.index + 1, a.line, shownText(a.title));
                if (!a.reason.empty())
                    out << "           (" << a.reason << ")\n";
            } else {
                out << reportLine("NO-TITLE", a.index + 1, a.line, a.reason);
            }
        },
        out, err);
    // Returns before the apply step, so a stopped run changes nothing in the list.
    if (end.stopped) {
        out << "stopped after " << end.answered << " of " << bare.size()
            << " pages; nothing written" << std::endl;
        return kExitStopped;
    }
    // For example, 5 bare addresses with 3 titles print "5 addresses alone: 3 with a title, 2
    // without".
    out << bare.size() << " addresses alone: " << found << " with a title, " << bare.size() - found
        << " without\n";
    // With --apply a line that changed meanwhile keeps no title: its
    // address stays alone, as one without a title does.
    std::size_t written = found;
    // Only addresses with a title are mapped, so every other line falls through to the default
    // LineChange.
    if (options.apply && found > 0) {
        std::map<long long, const BareAddress*> byIndex;
        for (const BareAddress& a : bare)
            if (!a.title.empty())
                byIndex[a.index] = &a;
        const std::size_t changed =
            changeAfterDatedCopy(options, [&](std::string_view line, long long index) {
                const auto it = byIndex.find(index);
                // A line whose text differs from the one the scan read is left as it is.
                if (it == byIndex.end() || line != it->second->line)
                    return LineChange{};
                return LineChange{LineChange::Kind::Replace,
                                  it->second->line + ' ' + it->second->title};
            });
        out << "wrote " << changed << (changed == 1 ? " title" : " titles");
        if (changed < found)
            out << "; " << found - changed << " lines had changed meanwhile and stay";
        out << '\n';
        // With found 3 and changed 2, the summary says one line stayed, and 2 is not equal to 5,
        // so the result is kExitNothing. With no bare address at all, 0 equals 0 and the result is
        // kExitDone.
        written = changed;
    }
    return written == bare.size() ? kExitDone : kExitNothing;
}

} // namespace limvar
