/*
 * Finds addresses in plain or Markdown text and hands each to found as a bookmark. readTextFile
 * rejects the whole input if it holds a NUL byte. Otherwise it splits the input into lines, checks
 * each line for UTF-8 and length, and passes it to readLine. readLine first collects every address
 * of the line with its markup span. It then builds the line's leftover text as the title for bare
 * addresses, and only then reports the bookmarks in line order.
 */
#include "formats/text_reader.h"

#include "links/codepage.h"
#include "links/web_address.h"

#include <algorithm>
#include <vector>

namespace limvar {

namespace {

// The scan stops only at these characters; trailing punctuation and an unmatched ')' are trimmed
// afterwards in readLine.
bool endsAddress(char c) {
    return c == ' ' || c == '\t' || c == '"' || c == '<' || c == '>' || c == '`' ||
           static_cast<unsigned char>(c) < 0x20;
}

// Where an address begins in line at or after from; npos when none does.
std::size_t addressStart(std::string_view line, std::size_t from) {
    for (std::size_t i = from; i < line.size(); ++i) {
        // A match starts only where the previous character cannot belong to a scheme, so it never
        // begins inside a longer word; position 0 always qualifies.
        const bool boundary = i == 0 || !isSchemeChar(line[i - 1]);
        if (!boundary)
            continue;
        // A web address without its scheme as the window opens it, mail, or
        // any "scheme://".
        const std::string_view rest = line.substr(i);
        const std::size_t scheme = schemeLength(rest);
        if (!impliedScheme(rest).empty() || rest.starts_with("mailto:") ||
            (scheme > 0 && rest.compare(scheme, 2, "//") == 0))
            return i;
    }
    return std::string_view::npos;
}

// begin and end hold the address itself; markupBegin and markupEnd hold the span cut out of the
// title text, which for a Markdown link runs from '[' to past ')'.
struct Found {
    std::size_t begin, end;
    std::string_view title; // a Markdown link's text
    std::size_t markupBegin, markupEnd;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void readLine(std::string_view line, const std::function<void(const Bookmark&)>& found) {
    std::vector<Found> all;
    for (std::size_t at = addressStart(line, 0); at != std::string_view::npos;) {
        std::size_t end = at;
        while (end < line.size() && !endsAddress(line[end]))
            ++end;
        Found f{at, end, {}, at, end};
        // [title](address)
        if (at >= 2 && line[at - 1] == '(' && line[at - 2] == ']') {
            const std::size_t close = line.find(')', at);
            if (close != std::string_view::npos && close <= end)
                f.end = close;
            const std::size_t open = line.rfind('[', at - 2);
            if (open != std::string_view::npos) {
                // With '[' at 0 and the address at 5, the title is the 2 characters from 1.
                // Without a closing ')', markupEnd is end + 1, possibly past the line, which the
                // std::min below clamps.
                f.title = line.substr(open + 1, at - 2 - open - 1);
                f.markupBegin = open;
                f.markupEnd = f.end + 1;
            }
        } else {
            // A sentence's end, and a bracket the address did not open.
            while (f.end > at &&
                   std::string_view(".,;:!?'").find(line[f.end - 1]) != std::string_view::npos)
                --f.end;
            // A ")" more than the address opened closes the text's bracket.
            auto count = [&](char c) {
                return std::count(line.begin() + static_cast<long>(at),
                                  line.begin() + static_cast<long>(f.end), c);
            };
            while (f.end > at && line[f.end - 1] == ')' && count(')') > count('('))
                --f.end;
            f.markupEnd = f.end;
        }
        all.push_back(f);
        // The search resumes past both the address and its markup, so a Markdown link's address is
        // not found twice.
        at = addressStart(line, std::max(end, f.markupEnd));
    }
    // The line without its addresses and list marks, for bare addresses.
    std::string rest;
    std::size_t from = 0;
    for (const Found& f : all) {
        rest += line.substr(from, f.markupBegin - from);
        from = std::min(line.size(), f.markupEnd);
    }
    rest += line.substr(from);
    std::string single; // runs of spaces as one
    for (char c : rest)
        if (!(c == ' ' && !single.empty() && single.back() == ' '))
            single += c;
    std::string_view text = trimmed(single);
    for (std::string_view mark : {"- ", "* ", "+ ", "> "})
        if (text.starts_with(mark))
            text = trimmed(text.substr(mark.size()));
    for (const Found& f : all) {
        // Bare addresses (markup starting at the address) share the leftover text as their title;
        // a Markdown link keeps its own text, even when that text is empty.
        const std::string_view title = f.title.empty() && f.markupBegin == f.begin ? text : f.title;
        found(Bookmark{
            std::string(line.substr(f.begin, f.end - f.begin)), std::string(title), {}, {}, {}});
    }
}

} // namespace

void readTextFile(std::string_view data, const std::function<void(const Bookmark&)>& found,
                  ReadCounts&) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    // This check covers the whole input before any line is read. A bad UTF-8 byte or an overlong
    // line, by contrast, throws after earlier lines' bookmarks have already reached found.
    if (data.find('\0') != std::string_view::npos)
        throw FormatError("a NUL byte: this is no text file");
    std::size_t lineNo = 1;
    // A final newline ends the loop without an empty last line.
    for (std::size_t pos = 0; pos < data.size(); ++lineNo) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string_view::npos)
            end = data.size();
        std::string_view line = data.substr(pos, end - pos);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        for (std::size_t i = 0; i < line.size();)
            if (!nextUtf8(line, i))
                throw FormatError("line " + std::to_string(lineNo) + ": a byte that is no UTF-8");
        if (line.size() > kMaxFieldBytes)
            throw FormatError("line " + std::to_string(lineNo) + ": longer than 1 MiB");
        readLine(line, found);
        pos = end + 1;
    }
}

} // namespace limvar
