// The list file: its name, and reading its lines into memory.
#pragma once

#include "links/line_scanner.h"
#include "links/link_rows.h"
#include "platform/files/file_access.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace limvar {

// The name the program writes; any case of it in the current directory is
// the list file.
inline constexpr const char* kListFileName = "Murvik.txt";

// The list holds at most this many lines: reading stops after the line that
// makes the count greater than 50,000.
constexpr std::size_t kMaxListLines = 50001;

// The current directory's list file, as resolved without regard to case.
std::string listFilePath();

// True when a regular file (not a directory) is the list file.
bool listFileExists();

// Cuts the bytes that a loader puts into the rows' block, fed in pieces of
// any size, into rows by the line rules, up to a number of rows.
class RowCutter {
public:
    explicit RowCutter(LinkRows& rows, std::size_t maxRows = kMaxListLines)
        : rows_(rows), maxRows_(maxRows) {}
    // Cuts what was added to the block since the last call. False once no
    // more bytes are needed: the rows are at their limit, or a Ctrl-Z ended
    // what is readable.
    bool cut();
    // The data ended: its last line needs no line end.
    void finish();
    // The limit was reached (and reading stopped there).
    bool truncated() const { return truncated_; }

private:
    bool addLine(const LineBounds& line);

    LinkRows& rows_;
    std::size_t maxRows_;
    LineScanner scanner_;
    std::size_t fed_ = 0; // bytes of the block handed to the scanner
    bool truncated_ = false;
};

struct LoadedRows {
    LinkRows rows;                  // in file order
    bool truncated = false;         // a 50,001st line was read and reading stopped
    std::optional<FileStamp> stamp; // the state of the file the rows were read from
};

// Reads the list file (under a shared lock) as far as the list keeps its
// lines: the rest of a larger file is never read.
LoadedRows readListRows();

} // namespace limvar
