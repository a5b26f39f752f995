#include "formats/netscape_writer.h"

#include "formats/html_entities.h"
#include "links/codepage.h"
#include "links/link_line.h"

namespace limvar {

std::string netscapeHead() {
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<!-- This is an automatically generated file.\n"
           "     It will be read and overwritten.\n"
           "     DO NOT EDIT! -->\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n"
           "<H1>Bookmarks</H1>\n"
           "<DL><p>\n";
}

std::string netscapeEntry(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view address = line.substr(0, space);
    const std::string_view title =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return "    <DT><A HREF=\"" + encodeEntities(cp1251ToUtf8(DecodeStars(address))) + "\">" +
           encodeEntities(cp1251ToUtf8(title)) + "</A>\n";
}

std::string netscapeTail() {
    return "</DL><p>\n";
}

} // namespace limvar
