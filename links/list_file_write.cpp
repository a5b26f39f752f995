#include "links/list_file_write.h"

#include "links/line_scanner.h"
#include "links/list_copies.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"
#include "platform/system/io_error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace limvar {

namespace {

// A Ctrl-Z this close to the end is cut away before an append.
constexpr std::size_t kCutCtrlZWithin = 128;

// The data fed to scanner ended.
LineScanner finished(LineScanner scanner) {
    scanner.finish([](const LineBounds&) { return true; });
    return scanner;
}

// Where an append puts its lines: after what stays of the file, behind the
// bytes that make the first of them a line of its own.
struct AppendFrame {
    bool rewrite = false;   // the file is written anew: kept, the lines, then tail
    std::string_view kept;  // for a rewrite: the readable content
    std::string_view start; // "\r\n", "\n" or nothing, before the lines
    std::string_view tail;  // for a rewrite: the Ctrl-Z and what follows, when that stays
    long long line = 0;     // the first new line's index among the file's lines
};

// The frame of an append to the file the scan was fed, of lines whose text
// begins with an LF or not. wholeFile is the file's content; it is read
// only when the scan met a Ctrl-Z.
AppendFrame frameAppend(const AppendScan& scan, bool startsWithLf, std::string_view wholeFile) {
    AppendFrame frame;
    LineScanner all = finished(scan.scanner());
    if (scan.metCtrlZ()) {
        // A Ctrl-Z ends what is readable, so the lines have to go before it.
        frame.rewrite = true;
        frame.kept = readablePart(wholeFile);
        LineScanner scanner;
        scanner.count(frame.kept);
        all = finished(scanner);
        if (wholeFile.size() - frame.kept.size() > kCutCtrlZWithin)
            frame.tail = wholeFile.substr(frame.kept.size());
    }
    if (all.dataEnd() == DataEnd::InLine)
        frame.start = "\r\n";
    else if (all.dataEnd() == DataEnd::BareCr && startsWithLf)
        frame.start = "\n"; // else that LF would join the bare CR's line end and leave the text
    frame.line = static_cast<long long>(all.lines());
    return frame;
}

} // namespace

bool AppendScan::feed(std::string_view block) {
    if (ctrlZ_)
        return false;
    ctrlZ_ = !scanner_.count(block);
    return !ctrlZ_;
}

AppendEdit planAppend(const AppendScan& scan, std::string_view text, std::string_view wholeFile) {
    const AppendFrame frame = frameAppend(scan, text.starts_with(kLineEndLf), wholeFile);
    AppendEdit edit;
    edit.rewrite = frame.rewrite;
    edit.bytes.reserve(frame.kept.size() + frame.start.size() + text.size() + 2 +
                       frame.tail.size());
    edit.bytes += frame.kept;
    edit.bytes += frame.start;
    edit.bytes += text;
    edit.bytes += "\r\n";
    edit.bytes += frame.tail;
    edit.line = frame.line;
    return edit;
}

namespace {

// Where the removal of a line cuts the file.
struct LineCut {
    std::uint64_t begin; // the line's first byte
    std::uint64_t next;  // the first byte after its line end
    // After a bare CR, an LF that opens the following line would join that
    // CR's line end and leave the line: the CR gets an LF of its own.
    bool lfForBareCr;
};

// Finds line number fileLine in the data that readAt(offset, buffer, n)
// reads (0 at its end), a block at a time, and checks that it holds exactly
// bytes; nothing when it does not. Only the bytes up to the line's end are
// read, and the one after it. The blocks start small and grow to 1 MiB, so
// that a short list costs no megabyte.
template <class ReadAt>
std::optional<LineCut> findLineCut(ReadAt&& readAt, long long fileLine, std::string_view bytes) {
    if (fileLine < 0)
        return std::nullopt;
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::string block(std::size_t{1} << 12, '\0');
    auto grow = [&] {
        if (block.size() < kBlock)
            block.resize(block.size() * 2);
    };
    LineScanner scanner;
    long long index = 0;
    std::optional<LineBounds> line;
    auto onLine = [&](const LineBounds& l) {
        if (index++ < fileLine)
            return true;
        line = l;
        return false;
    };
    for (std::uint64_t at = 0;;) {
        const std::size_t got = readAt(at, block.data(), block.size());
        if (got == 0) {
            scanner.finish(onLine);
            break;
        }
        if (!scanner.feed(std::string_view(block.data(), got), onLine))
            break;
        at += got;
        grow();
    }
    if (!line || line->end - line->begin != bytes.size())
        return std::nullopt;
    for (std::uint64_t at = line->begin; at < line->end;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), line->end - at));
        const std::size_t got = readAt(at, block.data(), want);
        if (got == 0 || std::string_view(block.data(), got) != bytes.substr(at - line->begin, got))
            return std::nullopt;
        at += got;
        grow();
    }
    auto byteAt = [&](std::uint64_t at) {
        char c = 0;
        return readAt(at, &c, 1) == 1 ? c : '\0';
    };
    const bool lf =
        line->begin > 0 && byteAt(line->begin - 1) == kLineEnd && byteAt(line->next) == kLineEndLf;
    return LineCut{line->begin, line->next, lf};
}

// Reads data as a file would be read.
auto readerOf(std::string_view data) {
    return [data](std::uint64_t at, char* buffer, std::size_t n) {
        if (at >= data.size())
            return std::size_t{0};
        const std::size_t got = std::min<std::size_t>(n, data.size() - at);
        std::memcpy(buffer, data.data() + at, got);
        return got;
    };
}

} // namespace

std::optional<std::string> withoutLine(std::string_view data, long long fileLine,
                                       std::string_view bytes) {
    const std::optional<LineCut> cut = findLineCut(readerOf(data), fileLine, bytes);
    if (!cut)
        return std::nullopt;
    std::string content;
    content.reserve(data.size() - (cut->next - cut->begin) + 1);
    content.append(data.substr(0, cut->begin));
    if (cut->lfForBareCr)
        content += kLineEndLf;
    content.append(data.substr(cut->next));
    return content;
}

namespace {

// Gives the list file, open under the writer's lock, this content. False,
// and nothing written, when somebody wrote the file since it was opened.
bool rewrite(const ExclusiveFile& file, std::span<const FilePiece> content) {
    return replaceFileAtomically(listFilePath(), content, {},
                                 [&] { return file.unchangedSinceOpened(); });
}
bool rewrite(const ExclusiveFile& file, std::string_view content) {
    const FilePiece whole = FilePiece::of(content);
    return rewrite(file, std::span<const FilePiece>(&whole, 1));
}

// Runs attempt on the list file open under the writer's lock, and again on
// the file as it is then while attempt answers false (its rewrite found the
// file written meanwhile), kRewriteTries times at most.
template <class Attempt> void withListFile(ExclusiveFile::IfMissing ifMissing, Attempt&& attempt) {
    for (int tries = 0; tries < kRewriteTries; ++tries) {
        ExclusiveFile file(listFilePath(), ifMissing);
        if (attempt(file))
            return;
    }
    throw IoError(kSharingViolation);
}

bool madeCopy(const std::string& name) {
    try {
        copyListFile(name);
        return true;
    } catch (const IoError&) {
        return false;
    }
}

// Appends the lines (each followed by CR LF, in pieces) to the list file
// held open as the frame says. False, and nothing written, when somebody
// wrote the file since it was opened.
bool applyAppend(ExclusiveFile& file, const AppendFrame& frame,
                 std::span<const std::string_view> lines) {
    std::vector<FilePiece> pieces;
    pieces.reserve(lines.size() + 3);
    pieces.push_back(frame.rewrite ? FilePiece::of(frame.kept)
                                   : FilePiece::range(file, 0, file.sizeWhenOpened()));
    pieces.push_back(FilePiece::of(frame.start));
    std::size_t added = frame.start.size();
    for (std::string_view piece : lines) {
        pieces.push_back(FilePiece::of(piece));
        added += piece.size();
    }
    pieces.push_back(FilePiece::of(frame.tail));
    // Lines that one write cannot put in whole (a kill could cut them
    // short) come with the whole file, written anew. More than the smallest
    // page never goes in whole: those lines are not joined to be tried.
    constexpr std::size_t kPage = 4096;
    if (!frame.rewrite && added <= kPage) {
        std::string bytes(frame.start);
        for (std::string_view piece : lines)
            bytes += piece;
        if (file.appendWithinPage(bytes))
            return true;
    }
    return rewrite(file, pieces);
}

// What the append needs to know of the file held, read a block at a time.
AppendScan scanned(ExclusiveFile& file) {
    AppendScan scan;
    std::string block(std::size_t{1} << 16, '\0');
    for (std::uint64_t pos = 0;;) {
        const std::size_t got = file.readAt(pos, block.data(), block.size());
        if (got == 0 || !scan.feed(std::string_view(block.data(), got)))
            break;
        pos += got;
    }
    return scan;
}

} // namespace

long long appendListLine(std::string_view text) {
    long long line = 0;
    withListFile(ExclusiveFile::IfMissing::Create, [&](ExclusiveFile& file) {
        const AppendScan scan = scanned(file);
        const std::string whole = scan.metCtrlZ() ? readToEnd(file) : std::string();
        const AppendFrame frame = frameAppend(scan, text.starts_with(kLineEndLf), whole);
        line = frame.line;
        const std::string_view lines[] = {text, "\r\n"};
        return applyAppend(file, frame, lines);
    });
    return line;
}

std::string_view ListAtAppend::readable() {
    if (!whole_)
        whole_ = readToEnd(file_);
    return readablePart(*whole_);
}

std::size_t
appendListText(const std::function<std::vector<std::string_view>(ListAtAppend& list)>& choose) {
    std::size_t added = 0;
    withListFile(ExclusiveFile::IfMissing::Create, [&](ExclusiveFile& file) {
        ListAtAppend list(file);
        const std::vector<std::string_view> text = choose(list);
        added = 0;
        // What starts the text: an LF there would join a bare CR's line end.
        bool startsWithLf = false, empty = true;
        for (std::string_view piece : text) {
            added += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), kLineEnd));
            if (empty && !piece.empty())
                startsWithLf = piece.starts_with(kLineEndLf);
            empty = empty && piece.empty();
        }
        if (empty)
            return true;
        // The file is read once at most: choose read it, or a Ctrl-Z asks for it.
        AppendScan scan;
        if (list.whole())
            scan.feed(*list.whole());
        else
            scan = scanned(file);
        if (scan.metCtrlZ())
            list.readable();
        const std::string_view whole = list.whole() ? *list.whole() : std::string_view();
        return applyAppend(file, frameAppend(scan, startsWithLf, whole), text);
    });
    return added;
}

std::size_t
appendListLines(const std::function<std::vector<std::string>(std::string_view readable)>& choose) {
    std::string text;
    return appendListText([&](ListAtAppend& list) {
        text.clear();
        for (const std::string& line : choose(list.readable())) {
            text += line;
            text += "\r\n";
        }
        return std::vector<std::string_view>{text};
    });
}

namespace {

// Appends piece to content where a changed line was cut out or put in: an
// LF that would follow a CR there would join that CR's line end and leave
// its own line, so the CR gets an LF of its own first.
void appendAtCut(std::string& content, std::string_view piece) {
    if (content.ends_with('\r') && piece.starts_with('\n'))
        content += '\n';
    content += piece;
}

} // namespace

std::size_t
changeListLines(const std::function<LineChange(std::string_view line, long long index)>& change) {
    std::size_t changed = 0;
    withListFile(ExclusiveFile::IfMissing::Fail, [&](ExclusiveFile& file) {
        const std::string whole = readToEnd(file);
        const std::string_view data = whole;
        std::string content;
        std::size_t copied = 0; // the bytes of data up to here are in content or cut
        long long index = 0;
        changed = 0;
        forEachLine(data, [&](const LineSpan& line) {
            const LineChange c = change(line.text, index++);
            if (c.kind == LineChange::Kind::Keep)
                return true;
            ++changed;
            appendAtCut(content, data.substr(copied, line.begin - copied));
            if (c.kind == LineChange::Kind::Replace) {
                appendAtCut(content, c.bytes);
                content += data.substr(line.begin + line.text.size(),
                                       line.next - line.begin - line.text.size());
            }
            copied = line.next;
            return true;
        });
        if (changed == 0)
            return true;
        appendAtCut(content, data.substr(copied));
        return rewrite(file, content);
    });
    return changed;
}

namespace {

// Where line number fileLine is in the list file held open, when it holds
// exactly bytes.
std::optional<LineCut> findLineCut(ExclusiveFile& file, long long fileLine,
                                   std::string_view bytes) {
    return findLineCut(
        [&](std::uint64_t at, char* buffer, std::size_t n) { return file.readAt(at, buffer, n); },
        fileLine, bytes);
}

// Rewrites the list file held open without the line cut says, as the
// bytes around it: the file never passes through memory whole. False, and
// nothing written, when somebody wrote the file since it was opened or
// beforeRename, asked once the new file is whole and synced, says no.
bool rewriteWithout(ExclusiveFile& file, const LineCut& cut,
                    const std::function<bool()>& beforeRename = {},
                    std::optional<FileStamp>* placed = nullptr) {
    const FilePiece pieces[] = {
        FilePiece::range(file, 0, cut.begin),
        FilePiece::of(cut.lfForBareCr ? "\n" : ""),
        FilePiece::range(file, cut.next, file.sizeWhenOpened() - cut.next),
    };
    return replaceFileAtomically(
        listFilePath(), pieces, {},
        [&] {
            return file.unchangedSinceOpened() && (!beforeRename || beforeRename()) &&
                   file.unchangedSinceOpened();
        },
        placed);
}

} // namespace

bool removeListLine(long long fileLine, std::string_view bytes) {
    if (fileLine < 0)
        return false;
    bool removed = false;
    withListFile(ExclusiveFile::IfMissing::Fail, [&](ExclusiveFile& file) {
        const std::optional<LineCut> cut = findLineCut(file, fileLine, bytes);
        removed = cut.has_value();
        return !removed || rewriteWithout(file, *cut);
    });
    return removed;
}

DeleteResult backUpAndRemoveListLine(const std::string& backupName, std::optional<FileLine> line,
                                     RemovalStamps* stamps) {
    for (int tries = 0; tries < kRewriteTries; ++tries) {
        // Without the copy nothing goes.
        std::optional<ExclusiveFile> file;
        try {
            file.emplace(listFilePath(), ExclusiveFile::IfMissing::Fail);
        } catch (const IoError& e) {
            // A list file that may be read but not written still gets its
            // copy; then the delete says why it cannot go on.
            if (e.code() == kAccessDenied && entryKind(listFilePath()) == EntryKind::File &&
                madeCopy(backupName))
                throw;
            return DeleteResult::NoBackup;
        }
        const std::optional<LineCut> cut =
            line ? findLineCut(*file, line->index, line->bytes) : std::nullopt;
        if (!cut) {
            try {
                writeListCopy(backupName, *file);
            } catch (const IoError&) {
                return DeleteResult::NoBackup;
            }
            return line ? DeleteResult::LineMoved : DeleteResult::BackedUp;
        }
        // Between the new list's sync and its rename: a crash before the
        // backup leaves the old backup and the old list, one after it the
        // new backup and the old list, each whole.
        bool noBackup = false;
        bool reached = false;
        auto backUp = [&] {
            reached = true;
            try {
                writeListBackup(backupName, *file);
                return true;
            } catch (const IoError&) {
                noBackup = true;
                return false;
            }
        };
        std::optional<FileStamp> after;
        bool removed = false;
        try {
            removed = rewriteWithout(*file, *cut, backUp, &after);
        } catch (const IoError&) {
            if (reached)
                throw;
            // No new list (no room, a folder that takes no new file): as
            // when the backup goes first, no backup is the first thing said,
            // and with one the error stands.
            try {
                writeListCopy(backupName, *file);
            } catch (const IoError&) {
                return DeleteResult::NoBackup;
            }
            throw;
        }
        if (removed) {
            if (stamps)
                *stamps = {file->stampWhenOpened(), after};
            return DeleteResult::Removed;
        }
        if (noBackup)
            return DeleteResult::NoBackup;
    }
    throw IoError(kSharingViolation);
}

} // namespace limvar
