/*
 * Applies line edits to the list file. withEdits rebuilds the content in memory, checking each
 * edit's expected bytes, and editListLines wraps it in the writer's lock, a dated copy and an
 * atomic replace.
 */
#include "links/list_edit.h"

#include "links/line_reader.h"
#include "links/list_copies.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "platform/clock.h"
#include "platform/file_access.h"
#include "platform/io_error.h"

#include <map>

namespace limvar {

std::string withEdits(std::string_view data, std::span<const LineEdit> edits,
                      EditOutcome& outcome) {
    std::map<long long, const LineEdit*> byIndex;
    // A later edit with the same index overwrites an earlier one, so only the last counts.
    for (const LineEdit& e : edits)
        byIndex[e.index] = &e;
    std::string out;
    out.reserve(data.size());
    std::size_t cursor = 0;
    long long index = 0;
    forEachLine(data, [&](const LineSpan& line) {
        const auto it = byIndex.find(index++);
        if (it == byIndex.end())
            return true;
        const LineEdit& e = *it->second;
        byIndex.erase(it);
        if (line.text != e.expected) {
            outcome.notThere.push_back(e.index);
            return true;
        }
        outcome.applied.push_back(e.index);
        // The untouched bytes between the last cut and this line go over as they are.
        out.append(data.substr(cursor, line.begin - cursor));
        if (e.replacement) {
            out.append(*e.replacement);
            cursor = line.begin + line.text.size(); // its line end stays
        } else {
            cursor = line.next;
            // A bare CR before the line and an LF after it would become one
            // line end: the LF keeps its line with a line end of its own.
            if (line.begin > 0 && data[line.begin - 1] == '\r' && cursor < data.size() &&
                data[cursor] == '\n')
                out.push_back('\n');
        }
        // Once every edit is matched the scan stops; the rest is copied whole below.
        return !byIndex.empty();
    });
    // Indexes past the last readable line were never met and land here.
    for (const auto& [index, e] : byIndex)
        outcome.notThere.push_back(index);
    // The Ctrl-Z and what follows it, if any, stay as they were.
    out.append(data.substr(cursor));
    return out;
}

EditOutcome editListLines(std::span<const LineEdit> edits) {
    for (int tries = 0; tries < kRewriteTries; ++tries) {
        ExclusiveFile file(listFilePath(), ExclusiveFile::IfMissing::Fail);
        const std::string data = readToEnd(file);
        EditOutcome outcome;
        const std::string content = withEdits(data, edits, outcome);
        // When no edit fits, nothing is written and no copy is made.
        if (outcome.applied.empty())
            return outcome;
        const std::string copyName = datedCopyName(localTime());
        writeListCopy(copyName, file);
        // The replace holds only if nobody wrote the file since it was opened. Otherwise the loop
        // reopens, rereads and makes a new copy, kRewriteTries times at most.
        if (replaceFileAtomically(listFilePath(), content, {},
                                  [&] { return file.unchangedSinceOpened(); })) {
            outcome.copyName = copyName;
            return outcome;
        }
    }
    throw IoError(kSharingViolation);
}

} // namespace limvar
