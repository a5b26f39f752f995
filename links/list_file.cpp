#include "links/list_file.h"

#include "links/line_reader.h"
#include "platform/file_access.h"

#include <cstring>

namespace limvar {

std::string listFilePath() {
    return resolveName(kListFileName);
}

bool listFileExists() {
    return entryKind(listFilePath()) == EntryKind::File;
}

LoadedLines splitListLines(std::string_view data) {
    LoadedLines out;
    forEachLine(data, [&](const LineSpan& line) {
        out.lines.emplace_back(line.text);
        if (out.lines.size() >= kMaxListLines) {
            out.truncated = true;
            return false;
        }
        return true;
    });
    return out;
}

LoadedLines readListFile() {
    return splitListLines(readWholeFile(listFilePath()));
}

void RowCutter::addLine(std::size_t end) {
    rows_.addSpan(lineStart_, end - lineStart_, static_cast<long long>(rows_.size()));
    if (rows_.size() >= maxRows_) {
        truncated_ = true;
        done_ = true;
    }
}

bool RowCutter::cut() {
    const std::size_t size = rows_.blockSize();
    const std::string_view data = rows_.blockView(0, size);
    if (lfMayFollow_ && scanned_ < size) {
        lfMayFollow_ = false;
        if (data[scanned_] == '\n')
            lineStart_ = ++scanned_;
    }
    while (!done_ && scanned_ < size) {
        const char* from = data.data() + scanned_;
        const std::size_t left = size - scanned_;
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', left));
        const std::size_t upTo = cr ? static_cast<std::size_t>(cr - from) : left;
        if (const auto* z = static_cast<const char*>(std::memchr(from, kCtrlZ, upTo))) {
            // What is readable ends here, and with it the line being cut.
            const std::size_t end = scanned_ + static_cast<std::size_t>(z - from);
            if (end > lineStart_)
                addLine(end);
            done_ = true;
            break;
        }
        if (!cr) {
            scanned_ = size;
            break;
        }
        const std::size_t end = scanned_ + upTo;
        addLine(end);
        scanned_ = lineStart_ = end + 1;
        if (scanned_ == size)
            lfMayFollow_ = true; // decided by the next byte fed
        else if (data[scanned_] == '\n')
            lineStart_ = ++scanned_;
    }
    return !done_;
}

void RowCutter::finish() {
    if (!done_ && lineStart_ < rows_.blockSize())
        addLine(rows_.blockSize());
    done_ = true;
}

LoadedRows readListRows() {
    // Large enough that a list at the limit takes a few reads, small enough
    // that a much larger file is read no further than its 50,001st line.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    SharedReadFile file(listFilePath());
    LoadedRows out;
    // Reserved whole so that the spans are never moved while the list grows.
    out.rows.reserveRows(kMaxListLines);
    RowCutter cutter(out.rows);
    for (;;) {
        const std::size_t got = file.read(out.rows.room(kPiece), kPiece);
        if (got == 0) {
            cutter.finish();
            break;
        }
        out.rows.commit(got);
        if (!cutter.cut())
            break;
    }
    out.truncated = cutter.truncated();
    return out;
}

} // namespace limvar
