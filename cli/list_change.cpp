/*
 * Makes the dated copy before a change and appends the lines the list lacks. addMissingLines reads
 * the list once to learn whether anything is missing and makes the copy only then. appendListLines
 * then picks the missing lines again, from the content it reads itself.
 */
#include "cli/list_change.h"

#include "links/codepage.h"
#include "links/line_scanner.h"
#include "links/list_copies.h"
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "links/list_texts.h"
#include "platform/files/file_access.h"
#include "platform/system/clock.h"
#include "platform/system/io_error.h"

#include <stdexcept>
#include <string_view>
#include <unordered_set>

namespace limvar {

void copyBeforeChange(Console& console) {
    // With no list file there is nothing to copy, and the change goes ahead without a copy.
    if (entryKind(listFilePath()) == EntryKind::Missing)
        return;
    const std::string name = datedCopyName(localTime());
    try {
        copyListFile(name);
    } catch (const IoError&) {
        // The I/O error becomes a runtime_error that names the copy. It leaves the caller before
        // any change, so nothing is changed without a copy.
        throw std::runtime_error(utf16ToUtf8(kNotSavedToText) + name);
    }
    console.out << utf16ToUtf8(kSavedToText) << name << '\n';
}

namespace {

// The candidates that neither the list's readable content holds nor an
// earlier candidate is.
std::vector<std::string> missingLines(std::string_view readable,
                                      const std::vector<std::string>& candidates) {
    // The views point into readable and into candidates, so both must outlive seen. They do,
    // because seen lives only within this call.
    std::unordered_set<std::string_view> seen;
    forEachLine(readable, [&](const LineSpan& line) {
        seen.insert(line.text);
        return true;
    });
    std::vector<std::string> missing;
    // insert fails for a candidate already in the list or already seen among the candidates, so
    // each missing text is added once. For example, list "a" with candidates a, b, b gives just b.
    for (const std::string& line : candidates)
        if (seen.insert(line).second)
            missing.push_back(line);
    return missing;
}

} // namespace

AddedLines addMissingLines(const std::vector<std::string>& candidates, Console& console) {
    const std::string path = listFilePath();
    const std::string list =
        entryKind(path) == EntryKind::Missing ? std::string() : readWholeFile(path);
    AddedLines result;
    // When nothing is missing, no copy is made, and every candidate, duplicates included, counts
    // as already there.
    if (missingLines(readablePart(list), candidates).empty()) {
        result.already = candidates.size();
        return result;
    }
    copyBeforeChange(console);
    // The lambda picks the missing lines from the content appendListLines hands it, not from the
    // first read.
    result.added = appendListLines(
        [&](std::string_view readable) { return missingLines(readable, candidates); });
    // already is found by subtraction, so it counts duplicate candidates together with the lines
    // the list held.
    result.already = candidates.size() - result.added;
    return result;
}

std::string listFileName() {
    return listFilePath();
}

} // namespace limvar
