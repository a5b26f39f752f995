#include "links/list_file.h"

#include "platform/files/file_access.h"

namespace limvar {

std::string listFilePath() {
    return resolveName(kListFileName);
}

bool listFileExists() {
    return entryKind(listFilePath()) == EntryKind::File;
}

bool RowCutter::addLine(const LineBounds& line) {
    rows_.addSpan(line.begin, line.end - line.begin, static_cast<long long>(rows_.size()));
    truncated_ = rows_.size() >= maxRows_;
    return !truncated_;
}

bool RowCutter::cut() {
    const std::size_t size = rows_.blockSize();
    const std::string_view fresh = rows_.blockView(fed_, size - fed_);
    fed_ = size;
    return scanner_.feed(fresh, [this](const LineBounds& line) { return addLine(line); });
}

void RowCutter::finish() {
    scanner_.finish([this](const LineBounds& line) { return addLine(line); });
}

LoadedRows readListRows() {
    // Large enough that a list at the limit takes a few reads, small enough
    // that a much larger file is read no further than its 50,001st line.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    SharedReadFile file(listFilePath());
    LoadedRows out;
    // Before the bytes: a write while they are read leaves the file with
    // another state than this one.
    out.stamp = file.stamp();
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
    if (!out.truncated)
        out.rows.markWholeFile();
    return out;
}

} // namespace limvar
