// The report of `limvar check` in a script's formats (--format): JSON lines
// (one object a link, then a summary object), CSV with a header row, or a
// Markdown table then the summary. The text report is report.h's.
#pragma once

#include "care/link_fetcher.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace limvar {

enum class ReportFormat { Text, Json, Csv, Markdown };

// The format of a --format value: text, json, csv, markdown.
std::optional<ReportFormat> reportFormatNamed(std::string_view name);

// What comes before the rows (CSV's header, the table's head), with its
// line break; empty for JSON.
std::string reportHead(ReportFormat format);

// One link's row, with its line break: address as the list holds it
// (Windows-1251); outcome null for a line that was not asked (SKIPPED).
std::string reportRow(ReportFormat format, std::string_view status, long long fileLine,
                      std::string_view address, const FetchOutcome* outcome,
                      std::string_view detail);

// The summary after the rows: the links in all and per status (name,
// count; only those there are). Empty for CSV, whose rows are all.
std::string reportSummary(ReportFormat format, long long total,
                          const std::vector<std::pair<std::string_view, long long>>& counts);

} // namespace limvar
