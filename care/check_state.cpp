#include "care/check_state.h"

#include "links/list_file.h"
#include "links/web_address.h"
#include "platform/files/file_access.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace limvar {
namespace {

constexpr std::string_view kHeader = "limvar check 1\n";

// One field: no control byte (a tab or a line break would end it).
std::string field(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (isControlByte(c))
            c = ' ';
    return out;
}

// The longest detail a check writes: a redirect's target, or a header's
// value, with a few words.
constexpr std::size_t kMaxDetailBytes = 64 * 1024 + 256;

} // namespace

std::optional<LinkStatus> statusNamed(std::string_view name) {
    for (int s = 0; s < static_cast<int>(LinkStatus::Skipped); ++s)
        if (statusName(static_cast<LinkStatus>(s)) == name)
            return static_cast<LinkStatus>(s);
    return std::nullopt;
}

std::string hexField(std::string_view bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> unhexField(std::string_view text) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

std::optional<long long> numberField(std::string_view text) {
    long long n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < 0)
        return std::nullopt;
    return n;
}

std::vector<std::string_view> tabFields(std::string_view row) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = row.find('\t', from);
        fields.push_back(row.substr(from, tab - from));
        if (tab == std::string_view::npos)
            break;
        from = tab + 1;
    }
    return fields;
}

namespace {

// The chain's field: each hop as its status, ':' and its target in hex,
// separated by spaces.
std::string hopsField(const std::vector<Hop>& chain) {
    std::string text;
    for (const Hop& hop : chain) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(hop.status);
        text += ':';
        text += hexField(hop.to);
    }
    return text;
}

// The hops of a chain's field, each target passing the rules of a
// redirect's; nothing when it is not one.
std::optional<std::vector<Hop>> hops(std::string_view text) {
    std::vector<Hop> chain;
    while (!text.empty()) {
        const std::string_view hop = text.substr(0, text.find(' '));
        text.remove_prefix(std::min(text.size(), hop.size() + 1));
        const std::size_t colon = hop.find(':');
        const std::optional<long long> status = numberField(hop.substr(0, colon));
        std::optional<std::string> to =
            colon == std::string_view::npos ? std::nullopt : unhexField(hop.substr(colon + 1));
        if (!status || *status > 999 || !to || !targetAddressProblem(*to).empty() ||
            chain.size() >= 64)
            return std::nullopt;
        chain.push_back({static_cast<int>(*status), std::move(*to)});
    }
    return chain;
}

// One record of the file, as saveCheckState wrote it, when it is one: its
// final address passes the rules of a redirect's target, and no field holds
// what a check never writes.
std::optional<SavedAnswer> record(std::string_view row) {
    const std::vector<std::string_view> fields = tabFields(row);
    // The chain of redirects came later: a record of an older check has
    // none.
    if (fields.size() != 6 && fields.size() != 7)
        return std::nullopt;
    std::optional<std::vector<Hop>> chain =
        fields.size() == 7 ? hops(fields[6]) : std::vector<Hop>();
    if (!chain)
        return std::nullopt;
    const std::optional<long long> index = numberField(fields[0]);
    const std::optional<LinkStatus> status = statusNamed(fields[1]);
    const std::optional<long long> httpStatus = numberField(fields[2]);
    std::optional<std::string> line = unhexField(fields[3]);
    const std::string_view finalUrl = fields[4];
    const std::string_view detail = fields[5];
    if (!index || !status || !httpStatus || *httpStatus > 999 || !line ||
        !targetAddressProblem(finalUrl).empty() || detail.size() > kMaxDetailBytes ||
        std::any_of(detail.begin(), detail.end(), isControlByte))
        return std::nullopt;
    SavedAnswer a;
    a.index = *index;
    a.line = std::move(*line);
    a.outcome.status = *status;
    a.outcome.httpStatus = static_cast<int>(*httpStatus);
    a.outcome.finalUrl = finalUrl;
    a.outcome.detail = detail;
    a.outcome.chain = std::move(*chain);
    return a;
}

} // namespace

void saveCheckState(const std::string& name, const std::vector<SavedAnswer>& answers) {
    std::string text(kHeader);
    for (const SavedAnswer& a : answers) {
        text += std::to_string(a.index) + '\t' + std::string(statusName(a.outcome.status)) + '\t' +
                std::to_string(a.outcome.httpStatus) + '\t' + hexField(a.line) + '\t' +
                field(a.outcome.finalUrl) + '\t' + field(a.outcome.detail) + '\t' +
                hopsField(a.outcome.chain) + '\n';
    }
    writeCopyAtomically(name, text, listFilePath());
}

CheckState loadCheckState(const std::string& name) {
    CheckState state;
    if (entryKind(name) == EntryKind::Missing)
        return state;
    const std::string text = readWholeFile(name);
    if (text.rfind(kHeader, 0) != 0)
        throw std::runtime_error(name + " is not the state of an interrupted check");
    std::size_t pos = kHeader.size();
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::optional<SavedAnswer> a = record(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (a)
            state.answers.push_back(std::move(*a));
        else
            ++state.ignored;
    }
    return state;
}

void removeCheckState(const std::string& name) {
    std::error_code ignored; // a state file that is gone already is what we want
    std::filesystem::remove(name, ignored);
}

} // namespace limvar
