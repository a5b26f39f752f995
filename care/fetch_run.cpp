/*
 * Steps shared by the fetching commands: a start that catches end signals and requires the list,
 * and a fetch loop that hands each answer to take and reports links strictly in file order. It
 * also holds a list change run after the beforeChange hook, and the numbers spelled out for help
 * texts.
 */
#include "care/fetch_run.h"

#include "care/progress_line.h"
#include "care/report.h"
#include "links/list_file.h"
#include "platform/system/end_signals.h"
#include "platform/system/io_error.h"

#include <utility>

namespace limvar {

void openListToAsk() {
    catchEndSignals();
    if (!listFileExists())
        throw IoError(kFileNotFound);
}

FetchRunEnd fetchInFileOrder(const FetchRunOptions& options, const FetchSettings& settings,
                             LinksToAsk links,
                             const std::function<void(std::size_t i, FetchOutcome)>& take,
                             const std::function<void(std::size_t i)>& report, std::ostream& out,
                             std::ostream& err) {
    HttpOptions http;
    http.userAgent = userAgent();
    http.resolve = options.resolve;
    http.maxRunning = settings.maxRunning;
    HttpClient client(http);
    LinkFetcher fetcher(client, settings);
    const std::size_t count = links.urls.size();
    // Any link beyond the given answered flags counts as unanswered.
    links.answered.resize(count, false);
    FetchRunEnd end;
    // Links already answered are only counted. The others go to the fetcher with their position as
    // id, and their URLs are moved out.
    for (std::size_t i = 0; i < count; ++i) {
        if (links.answered[i])
            ++end.answered;
        else
            fetcher.add(i, std::move(links.urls[i]));
    }

    ProgressLine progress(err, options.progress, count);
    // The first index not yet reported. The loop moves only over an unbroken run of answered
    // links: with 0, 1 and 3 answered, it reports 0 and 1 and waits for 2.
    std::size_t reported = 0;
    auto reportReady = [&] {
        for (; reported < count && links.answered[reported]; ++reported) {
            progress.clear();
            report(reported);
        }
        out.flush();
    };
    // Runs once before fetching, so answers kept from before are reported at once.
    reportReady();
    fetchShowingProgress(fetcher, progress, out, end.answered,
                         [&](std::uint64_t id, FetchOutcome outcome) {
                             take(id, std::move(outcome));
                             // The flag is set after take and before reportReady, so this answer
                             // can already be reported.
                             links.answered[id] = true;
                             reportReady();
                         });
    // stopped records whether an end signal came.
    end.stopped = endSignalCame();
    return end;
}

std::size_t changeAfterDatedCopy(
    const FetchRunOptions& options,
    const std::function<LineChange(std::string_view line, long long index)>& change) {
    if (options.beforeChange)
        options.beforeChange();
    return changeListLines(change);
}

std::string politeLimitsText(const FetchSettings& settings) {
    std::string text = std::to_string(settings.maxRunning);
    text += " requests at once (fewer when the open files allowed are too few) and ";
    text += std::to_string(settings.maxPerHost);
    text += " per host, ";
    text += std::to_string(settings.hostPauseMs);
    text += " ms between the requests to one host";
    return text;
}

// Integer division drops the rest: 2500 ms gives "2".
std::string secondsText(int ms) {
    return std::to_string(ms / 1000);
}

} // namespace limvar
