// Writing the list as the bookmark file Firefox and Chromium import: UTF-8
// with its META line, one `<DT><A HREF="..." DATA-LIMVAR-LINE="...">title</A>`
// per line, no dates. The HREF is the line's address in the form a browser
// takes, the title its description; DATA-LIMVAR-LINE, which browsers pass
// over, carries the line itself, byte for byte, which an import of the file
// gives back.
#pragma once

#include "formats/bookmark.h"

#include <optional>
#include <string>
#include <string_view>

namespace limvar {

// A list line (Windows-1251) as a browser is given it.
struct BrowserBookmark {
    // UTF-8, as a browser reads it: the address with "*" as a space, where
    // a browser would take it for no address or another one in the form it
    // opens as the window does ("www." and "ftp." addresses with their
    // scheme, "C:\dir\file", "\\server\share" and "/dir/file" as file:
    // addresses); control characters as %XX.
    std::string address;
    // UTF-8: the description (after the first space), control characters
    // as spaces.
    std::string title;
    bool schemeGiven = false; // the address was given a scheme
    bool controls = false;    // control characters were replaced
    bool noAddress = false;   // no scheme either way: browsers leave the bookmark out
};
BrowserBookmark browserBookmark(std::string_view line);

// The file's head, up to and with the opening `<DL><p>`.
std::string netscapeHead();
// One list line as its bookmark, shown as browserBookmark gives it; none
// when its address, title or line attribute would hold more than a reader
// takes in one field (kMaxFieldBytes).
std::optional<std::string> netscapeEntry(std::string_view line, const BrowserBookmark& shown);
// The file's end.
std::string netscapeTail();

// The attribute that carries the line, and how: each byte as its character,
// a control character, "%", "&", "<", ">" and '"' as "%XX" of the byte.
inline constexpr std::string_view kLineAttribute = "data-limvar-line";

// The line a bookmark read from such a file was exported from, given the
// text of its line attribute (entities decoded): when that is a line the
// list can hold and the bookmark is still just as netscapeEntry wrote it
// (the same address and title, in no folder, without a description of its
// own). None otherwise: then the bookmark is read as any other.
std::optional<std::string> exportedLine(const Bookmark& bookmark, std::string_view attribute);

} // namespace limvar
