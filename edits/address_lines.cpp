/*
 * Finds a list line by its address, and appends a line only when no line has its address.
 * lineWithAddress searches a text for the address as a whole leading field of a line, and
 * listLineWithAddress feeds it the list file one run of whole lines at a time.
 * addUnlessAddressListed first looks without the writer's lock, then, inside appendListText, looks
 * again only when the file's stamp no longer matches.
 */
#include "edits/address_lines.h"

#include "links/line_scanner.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "links/web_address.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace limvar {

std::optional<std::string_view> lineWithAddress(std::string_view lines, std::string_view address) {
    // The searcher is built once; the search resumes after each hit that is not at a line's start
    // or not followed by a line's end.
    const std::boyer_moore_horspool_searcher searcher(address.begin(), address.end());
    for (auto from = lines.begin();;) {
        const auto found = std::search(from, lines.end(), searcher);
        if (found == lines.end())
            return std::nullopt;
        const std::size_t at = static_cast<std::size_t>(found - lines.begin());
        const std::size_t end = at + address.size();
        // A hit counts as starting a line when it is at the very start, right after kLineEnd, or
        // right after kLineEndLf preceded by kLineEnd.
        const bool starts = at == 0 || lines[at - 1] == kLineEnd ||
                            (at >= 2 && lines[at - 1] == kLineEndLf && lines[at - 2] == kLineEnd);
        const bool ends = end == lines.size() || lines[end] == ' ' || lines[end] == kLineEnd;
        if (starts && ends) {
            const std::size_t lineEnd = lines.find(kLineEnd, end);
            return lines.substr(at,
                                (lineEnd == std::string_view::npos ? lines.size() : lineEnd) - at);
        }
        // Moves one byte past the rejected hit, so that a hit overlapping it is still found.
        from = found + 1;
    }
}

FoundLine listLineWithAddress(std::string_view address) {
    const std::string path = listFilePath();
    if (entryKind(path) == EntryKind::Missing)
        return {};
    SharedReadFile file(path);
    // The stamp is taken before reading, so a write during the read leaves a stamp that no longer
    // matches.
    FoundLine found{std::nullopt, file.stamp()};
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    LineRuns runs;
    for (;;) {
        const std::size_t got = file.read(runs.room(kBlock), kBlock);
        if (!runs.commit(got, [&](LineRuns::Run run) {
                if (const auto line = lineWithAddress(run, address))
                    found.line = std::string(*line);
                // The callback asks for more runs only while nothing is found. When commit gives
                // false, the loop ends with found as it stands.
                return !found.line;
            }))
            return found;
    }
}

std::optional<std::string> addUnlessAddressListed(const std::string& line) {
    const std::string_view address = lineAddress(line);
    FoundLine before = listLineWithAddress(address);
    std::optional<std::string> already = std::move(before.line);
    if (already)
        return already;
    const std::string withEnd = line + "\r\n";
    appendListText([&](ListAtAppend& list) {
        // An unchanged stamp means the first look still holds, so the line is appended without
        // reading again. A missing stamp forces a second search in list.readable().
        if (before.stamp && list.stamp() == before.stamp)
            return std::vector<std::string_view>{withEnd};
        const auto found = lineWithAddress(list.readable(), address);
        // The line found under the lock is what the caller gets back; when it is set, nothing is
        // appended.
        already = found ? std::optional<std::string>(*found) : std::nullopt;
        return already ? std::vector<std::string_view>{} : std::vector<std::string_view>{withEnd};
    });
    return already;
}

} // namespace limvar
