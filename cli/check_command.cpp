// `limvar check`: which links of the list are dead, moved or blocked
// (care/check_run.h).
#include "care/check_run.h"
#include "cli/fetch_options.h"
#include "cli/subcommand.h"

#include <memory>
#include <string>

namespace limvar {

// Each option's value lives in a shared_ptr because CLI11 writes through references during
// parsing, while the returned lambda copies these pointers and reads the values later, after this
// function has returned.
SubcommandRun setUpCheck(CLI::App& app) {
    // The description is built in pieces because politeLimitsText() is spliced into the middle of
    // a sentence, right after "At most ".
    std::string description =
        "Asks the server of every web address in Murvik.txt (http://, https://, and www. as "
        "the window opens it) and prints one line per link: the status, the file line number, "
        "the address and a detail, then a summary. OK; MOVED (301/308 all the way, with "
        "the final address and each hop: \"FINAL (301 -> ADDRESS, 308 -> FINAL)\"); REDIRECTED "
        "(a 302/303/307 on the way, the chain shown as well); SUSPECT (a 200 that may not be the "
        "page: "
        "redirected from another domain to a parking or domain-sale host, a domain-sale "
        "page's words in English or Russian within its first 64 KiB, or the same page (status, "
        "title, size within 5%) as the site gives for a made-up missing address, asked once "
        "per site; the detail says which; never replaced by --apply-moved); GONE (404/410); "
        "BLOCKED (401/403/429, and \"a bot "
        "check: "
        "open it in a browser\" for a bot-protection service's challenge or LinkedIn's 999, "
        "whatever the status: never GONE); SERVER (5xx, also when asked again); DNS, REFUSED, TLS, "
        "TIMEOUT; RESET (the connection "
        "broke off, also within the headers, or a chunk of the answer is malformed); LOOP "
        "(more than 10 redirects); INVALID (an answer past its bounds: headers over 64 KiB, a "
        "redirect to an address that is not http or https, holds a control byte or is over 8 "
        "KiB); OTHER (another status); SKIPPED (local paths, mailto:, ftp). At most ";
    description += politeLimitsText();
    // Continues the sentence begun before the spliced limits text.
    description +=
        "; one more "
        "try after a timeout of an answer that began, a reset, a 5xx or a 429. A host "
        "(with its port) that never took a connection costs one wait: once one link timed out "
        "connecting, or was refused, its other links are TIMEOUT \"the host did not answer "
        "(not asked again)\" or REFUSED \"the host refused the connection (not asked "
        "again)\" at once. Nothing in the list is changed unless asked. "
        "Each run's verdicts are kept in Murvik.history beside the list, one record a line "
        "still in it: a verdict not OK that an earlier run gave too says since when, \"GONE "
        "since 2026-11-03 (3 runs)\"; TIMEOUT, RESET, SERVER, REFUSED and a 429 are no "
        "verdict (the link is asked again by the next --since). Exit "
        "status 0 when every link asked is OK, 1 when some are not, 130 when Ctrl-C stopped "
        "it.";
    app.description(description);
    // Flags such as --apply-moved and --resume write straight into this CheckOptions.
    auto options = std::make_shared<CheckOptions>();
    // Kept apart and copied into o.listFolder only when given, so an unset option leaves
    // CheckOptions' own default.
    auto listFolder = std::make_shared<std::string>();
    auto fetch = std::make_shared<FetchArguments>();
    app.add_option("--list", *listFolder,
                   "write the links that are not OK as FOLDER/Murvik.txt, for the window (refused "
                   "before the first request when that name stands already or FOLDER is no "
                   "folder)")
        ->type_name("FOLDER");
    app.add_flag("--apply-moved", options->applyMoved,
                 "replace each MOVED address (every hop 301 or 308) by its final one "
                 "(description kept), after a dated copy of the list");
    app.add_flag("--resume", options->resume,
                 "go on from where a check stopped by Ctrl-C left off (a record of Murvik.check "
                 "that a check does not write, such as an address that is not http or https, "
                 "holds a control byte or is over 8 KiB, is ignored and counted, and its link "
                 "asked again)");
    auto since = std::make_shared<std::string>();
    app.add_option(
           "--since", *since,
           "ask only the links not checked OK within this time (12h, 7d, 30d: hours or "
           "days), by Murvik.history, the memory of past checks beside the list; the others "
           "are counted after the summary and left out of the report")
        ->type_name("DURATION")
        ->check(CLI::Validator(
            [](const std::string& value) {
                // CLI11 takes an empty string as a pass. A value that sinceSeconds rejects, such
                // as "2w", is refused at parse time with this text.
                return sinceSeconds(value) ? std::string()
                                           : value + " is not a time such as 12h, 7d or 30d";
            },
            "", "DURATION"));
    // The default is "text" when --format is not given.
    auto format = std::make_shared<std::string>("text");
    // IsMember limits the names to the four that the run later passes to reportFormatNamed, whose
    // result it dereferences without a check.
    app.add_option(
           "--format", *format,
           "the report for a person (text, as always) or for a script: json (JSON lines, "
           "one object a link: status, line, address, final_address, chain of "
           "{status, address}, detail; then {\"summary\": {\"links\": N, \"statuses\": "
           "{...}}}), csv (a header row, then a row a link; no summary), markdown (a table, "
           "then the summary). In these the other messages go to standard error")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"text", "json", "csv", "markdown"}));
    addFetchOptions(app, *fetch, *options, true);
    return [=](Console& console) {
        // The run works on a copy, so the shared options stay as parsed.
        CheckOptions o = *options;
        o.format = *reportFormatNamed(*format);
        if (!since->empty())
            o.since = sinceSeconds(*since);
        if (!listFolder->empty())
            o.listFolder = *listFolder;
        takeFetchArguments(*fetch, o, console);
        // runCheck's result becomes the exit status: 0, 1 or 130, as the description states.
        return runCheck(o, console.out, console.err);
    };
}

} // namespace limvar
