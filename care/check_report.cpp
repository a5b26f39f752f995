/*
 * Turns one checked link, or the run's totals, into text in the chosen script format: JSON objects
 * one to a line, CSV fields quoted only when needed, or Markdown cells with their markup escaped.
 * The text format is handed to reportLine. A report is reportHead once, then reportRow for each
 * link, then reportSummary.
 */
#include "care/check_report.h"

#include "care/report.h"

#include <nlohmann/json.hpp>

namespace limvar {
namespace {

// The output is compact, one object to a line, and keeps non-ASCII as UTF-8 rather than as
// escapes. Without the replace handler, a byte that is not UTF-8 would make dump throw.
std::string dumped(const nlohmann::ordered_json& j) {
    // A server's bytes need not be UTF-8: what is not is replaced.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

// A field is quoted only when it holds a comma or a quote, and each quote is doubled: a"b,c
// becomes "a""b,c". Plain text comes back unchanged.
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// A backslash goes before each byte that would end the cell or start Markdown markup. For example,
// a|b becomes a\|b, so each row keeps its six columns.
std::string markdownCell(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '|' || c == '\\' || c == '`' || c == '*' || c == '_' || c == '<' || c == '[')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

// Names match exactly, so "JSON" is no format.
std::optional<ReportFormat> reportFormatNamed(std::string_view name) {
    if (name == "text")
        return ReportFormat::Text;
    if (name == "json")
        return ReportFormat::Json;
    if (name == "csv")
        return ReportFormat::Csv;
    if (name == "markdown")
        return ReportFormat::Markdown;
    return std::nullopt;
}

std::string reportHead(ReportFormat format) {
    switch (format) {
    case ReportFormat::Csv:
        return "status,line,address,final address,chain,detail\r\n";
    case ReportFormat::Markdown:
        return "| status | line | address | final address | chain | detail |\n"
               "|---|---:|---|---|---|---|\n";
    case ReportFormat::Text:
    case ReportFormat::Json:
        break;
    }
    return {};
}

std::string reportRow(ReportFormat format, std::string_view status, long long fileLine,
                      std::string_view address, const FetchOutcome* outcome,
                      std::string_view detail) {
    const std::string shownAddress = shownText(address);
    // A null outcome, from a SKIPPED line, gives an empty final address and, through none, an
    // empty chain.
    const std::string finalUrl = outcome ? shownDetail(outcome->finalUrl) : std::string();
    const std::vector<Hop> none;
    const std::vector<Hop>& chain = outcome ? outcome->chain : none;
    if (format == ReportFormat::Json) {
        nlohmann::ordered_json hops = nlohmann::ordered_json::array();
        for (const Hop& hop : chain)
            hops.push_back({{"status", hop.status}, {"address", hop.to}});
        // JSON takes the final address as fetched, not through shownDetail, and leaves bytes that
        // are not UTF-8 to dumped.
        return dumped({{"status", status},
                       {"line", fileLine},
                       {"address", shownAddress},
                       {"final_address", outcome ? outcome->finalUrl : std::string()},
                       {"chain", hops},
                       {"detail", detail}});
    }
    const std::string shownChain = shownDetail(chainText(chain));
    const std::string shownDetailText = shownDetail(detail);
    if (format == ReportFormat::Csv)
        return std::string(status) + ',' + std::to_string(fileLine) + ',' + csvField(shownAddress) +
               ',' + csvField(finalUrl) + ',' + csvField(shownChain) + ',' +
               csvField(shownDetailText) + "\r\n";
    if (format == ReportFormat::Markdown)
        return "| " + std::string(status) + " | " + std::to_string(fileLine) + " | " +
               markdownCell(shownAddress) + " | " + markdownCell(finalUrl) + " | " +
               markdownCell(shownChain) + " | " + markdownCell(shownDetailText) + " |\n";
    // The text row gets the address as the list holds it, not shownAddress.
    return reportLine(status, fileLine, address, detail);
}

std::string reportSummary(ReportFormat format, long long total,
                          const std::vector<std::pair<std::string_view, long long>>& counts) {
    if (format == ReportFormat::Json) {
        nlohmann::ordered_json byStatus = nlohmann::ordered_json::object();
        for (const auto& [name, count] : counts)
            byStatus[std::string(name)] = count;
        return dumped({{"summary", {{"links", total}, {"statuses", byStatus}}}});
    }
    if (format == ReportFormat::Csv)
        return {};
    std::string parts;
    for (const auto& [name, count] : counts)
        parts += (parts.empty() ? "" : ", ") + std::to_string(count) + ' ' + std::string(name);
    // With a total of 3 and counts OK 2 and GONE 1, this gives "3 links: 2 OK, 1 GONE". With no
    // counts, only "3 links" remains.
    const std::string text = std::to_string(total) + (total == 1 ? " link" : " links") +
                             (parts.empty() ? "" : ": " + parts) + '\n';
    // The blank line ends the Markdown table before the summary.
    return format == ReportFormat::Markdown ? '\n' + text : text;
}

} // namespace limvar
