#include "formats/netscape_reader.h"

#include "formats/netscape_writer.h"
#include "links/codepage.h"
#include "links/html_text.h"
#include "links/shown_mark.h"
#include "links/text_charset.h"
#include "platform/system/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace limvar {

namespace {

// what is in small letters and begins with a letter or "<".
std::size_t findNoCase(std::string_view s, std::string_view what, std::size_t from = 0) {
    const char first = what[0];
    if (first == '<') {
        for (std::size_t i = s.find(first, from); i != std::string_view::npos;
             i = s.find(first, i + 1))
            if (startsWithNoCase(s.substr(i), what))
                return i;
        return std::string_view::npos;
    }
    for (std::size_t i = from; i < s.size(); ++i)
        if (asciiLower(s[i]) == first && startsWithNoCase(s.substr(i), what))
            return i;
    return std::string_view::npos;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::size_t lineAt(std::string_view data, std::size_t offset) {
    return 1 + static_cast<std::size_t>(std::count(data.begin(), data.begin() + offset, '\n'));
}

// The tags the reader knows; a "<" before anything else is text.
constexpr std::string_view kTags[] = {"a",    "dt",   "dd",   "dl",       "h1",
                                      "h3",   "p",    "hr",   "meta",     "title",
                                      "html", "head", "body", "!doctype", "br"};

// No byte of the n at bytes (a multiple of 8) has its high bit set.
template <std::size_t n> bool isAscii(const char* bytes) {
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < n; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes + i, 8);
        any |= eight;
    }
    return (any & 0x8080808080808080) == 0;
}

// The 8 bytes at bytes are four two-byte UTF-8 characters.
bool areTwoByteCharacters(const char* bytes) {
    static constexpr unsigned char kMask[8] = {0xE0, 0xC0, 0xE0, 0xC0, 0xE0, 0xC0, 0xE0, 0xC0};
    static constexpr unsigned char kWant[8] = {0xC0, 0x80, 0xC0, 0x80, 0xC0, 0x80, 0xC0, 0x80};
    std::uint64_t eight, mask, want;
    std::memcpy(&eight, bytes, 8);
    std::memcpy(&mask, kMask, 8);
    std::memcpy(&want, kWant, 8);
    return (eight & mask) == want;
}

// Where the UTF-8 of data from i on breaks before end (a character that
// begins there may end after it), or where the last character checked ends.
struct Checked {
    std::size_t end;
    bool broken;
};
Checked checkUtf8(std::string_view data, std::size_t i, std::size_t end) {
    while (i < end) {
        // Most of a bookmark file is ASCII (the icons): 32 bytes at a time,
        // then 8, then one.
        while (i + 32 <= end && isAscii<32>(data.data() + i))
            i += 32;
        while (i + 8 <= end && isAscii<8>(data.data() + i))
            i += 8;
        while (i < end && static_cast<unsigned char>(data[i]) < 0x80)
            ++i;
        // Then a run of other characters (a word in Cyrillic): two-byte
        // ones, a lead 110xxxxx and a continuation 10xxxxxx, four at a time,
        // then one by one.
        while (i < end && static_cast<unsigned char>(data[i]) >= 0x80) {
            while (i + 8 <= end && areTwoByteCharacters(data.data() + i))
                i += 8;
            while (i + 1 < data.size() && (static_cast<unsigned char>(data[i]) & 0xE0) == 0xC0 &&
                   (static_cast<unsigned char>(data[i + 1]) & 0xC0) == 0x80)
                i += 2;
            if (i >= end || static_cast<unsigned char>(data[i]) < 0x80)
                break;
            const std::size_t at = i;
            if (!nextUtf8(data, i))
                return {at, true};
        }
    }
    return {i, false};
}

[[noreturn]] void failNul(std::string_view data, std::size_t nul) {
    throw FormatError("line " + std::to_string(lineAt(data, nul)) +
                      ": a NUL byte: this is no bookmark file");
}

// Refuses data that holds a NUL byte, or broken UTF-8, as a check of the
// whole before anything else would (a NUL anywhere first, then the first
// byte that is no UTF-8), but a block at a time just ahead of the reader:
// each block then comes from memory once for both.
class Utf8Check {
public:
    explicit Utf8Check(std::string_view data) : data_(data) {}

    // Checked up to pos and a little beyond.
    void ahead(std::size_t pos) {
        while (checked_ < data_.size() && checked_ < pos + kBlock)
            checkBlock();
    }
    void all() { ahead(data_.size()); }

private:
    static constexpr std::size_t kBlock = std::size_t{64} << 10;

    void checkBlock() {
        const Checked block = checkUtf8(data_, checked_, std::min(data_.size(), checked_ + kBlock));
        // A NUL byte before the end of the block, or anywhere after broken
        // UTF-8, is said first.
        const std::size_t nulFrom = checked_;
        const std::size_t nul =
            data_.substr(0, block.broken ? data_.size() : block.end).find('\0', nulFrom);
        if (nul != std::string_view::npos)
            failNul(data_, nul);
        if (block.broken)
            throw FormatError("line " + std::to_string(lineAt(data_, block.end)) +
                              ": a byte that is no UTF-8 (the file's charset is UTF-8)");
        checked_ = block.end;
    }

    std::string_view data_;
    std::size_t checked_ = 0; // where a character begins
};

struct Tag {
    std::string name;      // in small letters, "/" first for a closing tag
    std::string_view href; // as written, entities not yet decoded
    std::size_t end = 0;   // after the ">"
    // This program's line attribute, as written.
    std::optional<std::string_view> line;
};

class Reader {
public:
    // check, when given, is the check of data, which the reader keeps just
    // ahead of itself: what it refuses is refused before what the reader
    // would.
    Reader(std::string_view data, Utf8Check* check,
           const std::function<void(const Bookmark&)>& found, ReadCounts& counts)
        : data_(data), check_(check), found_(found), counts_(counts) {}

    void run() {
        try {
            read();
        } catch (const FormatError&) {
            if (check_)
                check_->all();
            throw;
        }
    }

private:
    void read() {
        std::size_t pos = 0;
        while (pos < data_.size()) {
            if (check_)
                check_->ahead(pos);
            const std::size_t lt = data_.find('<', pos);
            if (lt == std::string_view::npos) {
                text(data_.substr(pos));
                break;
            }
            text(data_.substr(pos, lt - pos));
            if (data_.substr(lt).starts_with("<!--")) {
                const std::size_t close = data_.find("-->", lt + 4);
                if (close == std::string_view::npos)
                    fail("a comment is never closed", lt);
                pos = close + 3;
                continue;
            }
            const std::optional<Tag> tag = readTag(lt);
            if (!tag) {
                text(data_.substr(lt, 1));
                pos = lt + 1;
                continue;
            }
            pos = handle(*tag);
        }
        if (check_)
            check_->all();
        flush();
    }

    [[noreturn]] void fail(const std::string& what, std::size_t offset) const {
        throw FormatError("line " + std::to_string(lineAt(data_, offset)) + ": " + what);
    }

    void checkField(std::size_t size, std::size_t offset) const {
        if (size > kMaxFieldBytes)
            fail("more than 1 MiB in one address, title or description", offset);
    }

    // The tag at data_[lt] ("<"), when it is one the reader knows.
    std::optional<Tag> readTag(std::size_t lt) const {
        std::size_t i = lt + 1;
        Tag tag;
        if (i < data_.size() && data_[i] == '/') {
            tag.name = "/";
            ++i;
        }
        const std::size_t nameBegin = i;
        while (i < data_.size() && (std::isalnum(static_cast<unsigned char>(data_[i])) ||
                                    (i == nameBegin && data_[i] == '!')))
            ++i;
        std::string name;
        for (char c : data_.substr(nameBegin, i - nameBegin))
            name += asciiLower(c);
        if (std::find(std::begin(kTags), std::end(kTags), name) == std::end(kTags) ||
            (i < data_.size() && !isSpace(data_[i]) && data_[i] != '>' && data_[i] != '/'))
            return std::nullopt;
        tag.name += name;
        // The attributes, up to the ">" outside quotes.
        while (true) {
            while (i < data_.size() && (isSpace(data_[i]) || data_[i] == '/'))
                ++i;
            if (i >= data_.size())
                fail("a tag is never closed", lt);
            if (data_[i] == '>')
                break;
            const std::size_t attrBegin = i;
            while (i < data_.size() && !isSpace(data_[i]) && data_[i] != '=' && data_[i] != '>')
                ++i;
            const std::string_view attr = data_.substr(attrBegin, i - attrBegin);
            std::string_view value;
            while (i < data_.size() && isSpace(data_[i]))
                ++i;
            if (i < data_.size() && data_[i] == '=') {
                ++i;
                while (i < data_.size() && isSpace(data_[i]))
                    ++i;
                if (i < data_.size() && (data_[i] == '"' || data_[i] == '\'')) {
                    const std::size_t close = data_.find(data_[i], i + 1);
                    if (close == std::string_view::npos)
                        fail("a quoted attribute is never closed", lt);
                    value = data_.substr(i + 1, close - i - 1);
                    i = close + 1;
                } else {
                    const std::size_t from = i;
                    while (i < data_.size() && !isSpace(data_[i]) && data_[i] != '>')
                        ++i;
                    value = data_.substr(from, i - from);
                }
            }
            if (equalsNoCase(attr, "href")) {
                checkField(value.size(), lt);
                tag.href = value;
            } else if (equalsNoCase(attr, kLineAttribute)) {
                checkField(value.size(), lt);
                tag.line = value;
            }
        }
        tag.end = i + 1;
        return tag;
    }

    // The raw text of a title from pos up to its closing tag (close: "/a",
    // "/h3"), and where reading goes on: after that tag. A title left open
    // ends where a browser's parser ends it, at the next tag that no title
    // holds (a new <DT>, <DD>, <A>, <H3>, <DL> or </DL>), and reading goes
    // on at that tag; or at the end of the data. The line end and the
    // indentation before that tag are the file's layout, not the title's.
    std::pair<std::string_view, std::size_t> upTo(std::size_t pos, std::string_view close) const {
        static constexpr std::string_view kEndTitle[] = {"dt", "dd", "a", "h3", "dl", "/dl"};
        // No title is longer than a field may be: the search stops there.
        const std::string_view window = data_.substr(0, pos + kMaxFieldBytes + 1);
        std::size_t end = data_.size();
        std::size_t next = end;
        for (std::size_t lt = window.find('<', pos); lt != std::string_view::npos;
             lt = window.find('<', lt + 1)) {
            if (opensTag(lt, close)) {
                end = lt;
                next = data_.find('>', lt);
                next = next == std::string_view::npos ? data_.size() : next + 1;
                break;
            }
            if (std::any_of(std::begin(kEndTitle), std::end(kEndTitle),
                            [&](std::string_view name) { return opensTag(lt, name); })) {
                end = next = lt;
                break;
            }
        }
        checkField(end - pos, pos);
        std::string_view title = data_.substr(pos, end - pos);
        if (next == end)
            while (!title.empty() && isSpace(title.back()))
                title.remove_suffix(1);
        return {title, next};
    }

    // The "<" at lt opens a tag of this name (in small letters, "/" first
    // for a closing tag): the name follows in any case and ends where a tag's
    // name does.
    bool opensTag(std::size_t lt, std::string_view name) const {
        const std::size_t after = lt + 1 + name.size();
        return startsWithNoCase(data_.substr(lt + 1), name) &&
               (after == data_.size() || isSpace(data_[after]) || data_[after] == '>' ||
                data_[after] == '/');
    }

    std::size_t handle(const Tag& tag) {
        if (tag.name == "a") {
            flush();
            const auto [title, next] = upTo(tag.end, "/a");
            // Into the strings of the bookmark before, whose room is reused.
            bookmark_.address.clear();
            appendDecodedEntities(bookmark_.address, tag.href);
            line_ = tag.line;
            if (isSkippedAddress(bookmark_.address) && !line_) {
                ++counts_.skipped;
            } else {
                bookmark_.title.clear();
                appendDecodedEntities(bookmark_.title, title);
                bookmark_.folder = folderPath_;
                bookmark_.note.clear();
                pending_ = true;
            }
            return next;
        }
        if (tag.name == "dd") {
            inNote_ = true;
            note_.clear();
            return tag.end;
        }
        flush();
        if (tag.name == "h3") {
            const auto [name, next] = upTo(tag.end, "/h3");
            folderName_ = decodeEntities(trimmed(name));
            return next;
        }
        if (tag.name == "dl") {
            if (folders_.size() >= kMaxFolderDepth)
                fail("folders nested more than 256 deep", tag.end);
            folders_.push_back(std::move(folderName_));
            folderName_.clear();
            folderPath_ = folderPath();
        } else if (tag.name == "/dl" && !folders_.empty()) {
            folders_.pop_back();
            folderPath_ = folderPath();
        }
        return tag.end;
    }

    // t: a piece of data_, the description's text up to the next tag.
    void text(std::string_view t) {
        if (!inNote_)
            return;
        note_ += t;
        checkField(note_.size(), static_cast<std::size_t>(t.data() - data_.data()));
    }

    // The bookmark read last, with its description once that has ended.
    void flush() {
        if (inNote_ && pending_)
            appendDecodedEntities(bookmark_.note, trimmed(note_));
        inNote_ = false;
        note_.clear();
        if (pending_) {
            // A bookmark of this program's own file comes back as its line.
            bookmark_.line.reset();
            if (line_)
                bookmark_.line = exportedLine(bookmark_, decodeEntities(*line_));
            if (bookmark_.line || !isSkippedAddress(bookmark_.address))
                found_(bookmark_);
            else
                ++counts_.skipped;
        }
        pending_ = false;
    }

    std::string folderPath() const {
        std::string path;
        for (const std::string& f : folders_) {
            if (f.empty())
                continue;
            if (!path.empty())
                path += '/';
            path += f;
        }
        return path;
    }

    std::string_view data_;
    Utf8Check* check_;
    const std::function<void(const Bookmark&)>& found_;
    ReadCounts& counts_;
    std::vector<std::string> folders_;
    std::string folderPath_; // of folders_, made anew when they change
    std::string folderName_;
    Bookmark bookmark_;
    bool pending_ = false; // bookmark_ is read and not yet handed on
    bool inNote_ = false;
    std::string note_;
    // bookmark_'s line attribute.
    std::optional<std::string_view> line_;
};

// As far as a file's META line is looked for.
constexpr std::size_t kCharsetHeadBytes = 4096;

// A charset's label as a message quotes it: the file's text, so at most 32
// bytes, each but printable ASCII as the mark.
std::string quotedLabel(std::string_view label) {
    constexpr std::size_t kMostBytes = 32;
    std::string out;
    for (const char c : label.substr(0, kMostBytes)) {
        if (c > ' ' && c < 0x7F)
            out += c;
        else
            out += kShownMarkUtf8;
    }
    if (label.size() > kMostBytes)
        out += "...";
    return out;
}

} // namespace

bool looksLikeNetscapeFile(std::string_view data) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    const std::string_view head = data.substr(0, kCharsetHeadBytes);
    return findNoCase(head, "<!doctype netscape-bookmark-file") != std::string_view::npos ||
           findNoCase(head, "<dl") != std::string_view::npos;
}

void readNetscapeFile(std::string_view data, const std::function<void(const Bookmark&)>& found,
                      ReadCounts& counts) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    // The charset its META line names, as a browser reads a page's; UTF-8
    // without one, and for ASCII, which UTF-8 holds (a byte past it is
    // refused with its line, not read as Windows-1252 as a page's would be).
    const std::string label = metaCharsetLabel(data.substr(0, kCharsetHeadBytes));
    const bool ascii = equalsNoCase(label, "us-ascii");
    const std::optional<Charset> charset = charsetNamed(label.empty() || ascii ? "utf-8" : label);
    if (!charset || !isUtf8Charset(*charset)) {
        // A NUL byte is said before anything else.
        if (const std::size_t nul = data.find('\0'); nul != std::string_view::npos)
            failNul(data, nul);
        if (!charset)
            throw FormatError("the file's charset " + quotedLabel(label) + " is not known");
        const std::string converted = textToUtf8(data, *charset);
        Reader(converted, nullptr, found, counts).run();
        return;
    }
    Utf8Check check(data);
    Reader(data, &check, found, counts).run();
}

} // namespace limvar
