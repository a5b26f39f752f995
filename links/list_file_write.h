// Changing the list file: appending one line and removing one, each under
// the writer's lock and each leaving the file whole whatever fails. The byte
// work of each is a plain function of the file's content, apart from the
// files, so that it can be checked on any bytes.
#pragma once

#include "links/line_scanner.h"
#include "platform/files/file_access.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

// Adds text as a new line after the readable content of the list file
// (creating the file when missing) and returns the new line's index among
// the file's lines. A CR LF goes before the text when the readable content
// ends without a line end. A Ctrl-Z among the last 128 bytes is cut first;
// a Ctrl-Z earlier stays, with every byte after it, and the new line goes
// before it. A failed append leaves the file as it was. text holds no CR
// and no Ctrl-Z (no line of the list does).
long long appendListLine(std::string_view text);

// Adds lines after the readable content of the list file, in order, under
// one writer's lock, as appendListLine adds one (creating the file when
// missing). choose is given the file's readable content while the lock is
// held and gives back the lines to add, each without CR and Ctrl-Z; none
// writes nothing. It may be asked again, from the file as it is then, when
// a program that takes no lock wrote the file meanwhile. Gives the number
// of lines added.
std::size_t
appendListLines(const std::function<std::vector<std::string>(std::string_view readable)>& choose);

// The list file as an append finds it once it holds the writer's lock: its
// state then, and its readable content, which is read only when asked for.
class ListAtAppend {
public:
    explicit ListAtAppend(ExclusiveFile& file) : file_(file) {}
    // None where the system cannot tell (see FileStamp).
    std::optional<FileStamp> stamp() const { return file_.stampWhenOpened(); }
    // Reads the whole file on the first call.
    std::string_view readable();
    // The whole file, when readable() read it.
    const std::optional<std::string>& whole() const { return whole_; }

private:
    ExclusiveFile& file_;
    std::optional<std::string> whole_;
};

// appendListLines for many lines at once: choose gives them as one text,
// each line followed by CR LF ("a\r\nb\r\n"; empty: nothing is written), in
// pieces: views of bytes that the caller keeps until the append returns, so
// that no line is copied. choose need not read the file: a caller that chose
// the lines before from the file as it was in the state stamp() gives (see
// SharedReadFile::stamp) may give them as they are. Gives the number of
// lines added.
std::size_t
appendListText(const std::function<std::vector<std::string_view>(ListAtAppend& list)>& choose);

// What becomes of one line in changeListLines.
struct LineChange {
    enum class Kind { Keep, Replace, Remove };
    Kind kind = Kind::Keep;
    std::string bytes; // for Replace: the new line, without CR and Ctrl-Z
};

// Asks change about each readable line of the list file (its bytes and its
// index among the file's lines), under the writer's lock, and rewrites the
// file atomically with the lines it replaces or removes. Every other byte
// stays as it was: the other lines, each line's own line end, what follows
// a Ctrl-Z. Nothing is written when no line changes. change may be asked
// again from the first line when a program that takes no lock wrote the
// file meanwhile. Gives the number of lines replaced or removed; a missing
// list file is error 2.
std::size_t
changeListLines(const std::function<LineChange(std::string_view line, long long index)>& change);

// Removes line number fileLine, with its line end, from the list file when
// that line still holds exactly these bytes; every other byte stays. False,
// and nothing written, when the file no longer has that line there.
bool removeListLine(long long fileLine, std::string_view bytes);

// A line of the list file as the window knows it.
struct FileLine {
    long long index; // among the file's lines
    std::string_view bytes;
};

enum class DeleteResult {
    NoBackup,  // the copy failed, so nothing was removed
    BackedUp,  // the copy is made; no line was asked for
    Removed,   // the copy is made and the line is gone
    LineMoved, // the copy is made; the file no longer has that line there
};

// The list file's state before a removal and after it: a window that read
// the file in the state before and shows all its lines shows them all still
// once it takes out the removed one.
struct RemovalStamps {
    std::optional<FileStamp> before;
    std::optional<FileStamp> after;
};

// Backs the list file up to the copy named backupName and removes the line
// from it as removeListLine does, all under one writer's lock: the copy
// holds exactly what the delete started from, and no other copy of the
// program adds a line in between. Only the copy is made without a line.
// The new list is written and synced before the backup is made, so that
// the backup can be the old file itself rather than a copy of it (see
// writeListBackup). stamps, when given, gets the states of a removal.
DeleteResult backUpAndRemoveListLine(const std::string& backupName, std::optional<FileLine> line,
                                     RemovalStamps* stamps = nullptr);

// Every rewrite of the list file checks, just before its new file takes the
// name, that nobody wrote the file since it was read, not even a program
// that takes no lock (`echo >> Murvik.txt`); when somebody did, it starts
// again from the file as it is then. It tries this often before it reports
// error 32, as for a file another program holds.
inline constexpr int kRewriteTries = 5;

// What an append has to know of the file before it writes. It is fed the
// file's bytes in order, in blocks of any size; a list at the limit is a few
// megabytes, and most appends need nothing but the count of its lines.
class AppendScan {
public:
    // Takes the next block. False once a Ctrl-Z was met: the rest is not
    // needed, the append then works on the whole file.
    bool feed(std::string_view block);
    bool metCtrlZ() const { return ctrlZ_; }
    // The lines fed, counted by the line rules.
    const LineScanner& scanner() const { return scanner_; }

private:
    LineScanner scanner_;
    bool ctrlZ_ = false;
};

// How an append changes the file.
struct AppendEdit {
    bool rewrite = false; // bytes are the whole new content; else they go after the end
    std::string bytes;
    long long line = 0; // the new line's index among the file's lines
};

// The append of text to the file the scan was fed. wholeFile is the file's
// content; it is read only when the scan met a Ctrl-Z.
AppendEdit planAppend(const AppendScan& scan, std::string_view text, std::string_view wholeFile);

// data without line number fileLine and its line end, when that line holds
// exactly bytes; nothing when it does not.
std::optional<std::string> withoutLine(std::string_view data, long long fileLine,
                                       std::string_view bytes);

} // namespace limvar
