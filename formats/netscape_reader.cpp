#include "formats/netscape_reader.h"

#include "formats/html_entities.h"
#include "links/codepage.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace limvar {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char a, char b) { return lower(a) == lower(b); });
}

// what is in small letters and begins with a letter or "<".
std::size_t findNoCase(std::string_view s, std::string_view what, std::size_t from = 0) {
    const char first[] = {what[0], static_cast<char>(what[0] >= 'a' ? what[0] - 32 : what[0]), 0};
    for (std::size_t i = s.find_first_of(first, from); i != std::string_view::npos;
         i = s.find_first_of(first, i + 1))
        if (startsWithNoCase(s.substr(i), what))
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

struct Tag {
    std::string name; // in small letters, "/" first for a closing tag
    std::string href;
    std::size_t end = 0; // after the ">"
};

class Reader {
public:
    Reader(std::string_view data, const std::function<void(const Bookmark&)>& found,
           ReadCounts& counts)
        : data_(data), found_(found), counts_(counts) {}

    void run() {
        std::size_t pos = 0;
        while (pos < data_.size()) {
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
        flush();
    }

private:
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
            name += lower(c);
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
            if (startsWithNoCase(attr, "href") && attr.size() == 4) {
                checkField(value.size(), lt);
                tag.href = decodeEntities(value);
            }
        }
        tag.end = i + 1;
        return tag;
    }

    // The raw text from pos up to the closing tag close ("</a"), and where
    // reading goes on; a missing one ends the text at the next "<DT" or "<DL".
    std::pair<std::string_view, std::size_t> upTo(std::size_t pos, std::string_view close) const {
        // No title is longer than a field may be: the search stops there.
        const std::string_view window = data_.substr(0, pos + kMaxFieldBytes + close.size());
        std::size_t end = findNoCase(window, close, pos);
        std::size_t next = end;
        if (end == std::string_view::npos) {
            end = std::min({findNoCase(window, "<dt", pos), findNoCase(window, "<dl", pos),
                            findNoCase(window, "</dl", pos), data_.size()});
            next = end;
        } else {
            next = data_.find('>', end);
            next = next == std::string_view::npos ? data_.size() : next + 1;
        }
        checkField(end - pos, pos);
        return {data_.substr(pos, end - pos), next};
    }

    std::size_t handle(const Tag& tag) {
        if (tag.name == "a") {
            flush();
            const auto [title, next] = upTo(tag.end, "</a");
            if (isSkippedAddress(tag.href)) {
                ++counts_.skipped;
            } else {
                pending_ = Bookmark{tag.href, decodeEntities(title), folderPath(), {}};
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
            const auto [name, next] = upTo(tag.end, "</h3");
            folderName_ = decodeEntities(trimmed(name));
            return next;
        }
        if (tag.name == "dl") {
            if (folders_.size() >= kMaxFolderDepth)
                fail("folders nested more than 256 deep", tag.end);
            folders_.push_back(std::move(folderName_));
            folderName_.clear();
        } else if (tag.name == "/dl" && !folders_.empty()) {
            folders_.pop_back();
        }
        return tag.end;
    }

    void text(std::string_view t) {
        if (!inNote_)
            return;
        note_ += t;
        checkField(note_.size(), 0);
    }

    // The bookmark read last, with its description once that has ended.
    void flush() {
        if (inNote_ && pending_)
            pending_->note = decodeEntities(trimmed(note_));
        inNote_ = false;
        note_.clear();
        if (pending_)
            found_(*pending_);
        pending_.reset();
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
    const std::function<void(const Bookmark&)>& found_;
    ReadCounts& counts_;
    std::vector<std::string> folders_;
    std::string folderName_;
    std::optional<Bookmark> pending_;
    bool inNote_ = false;
    std::string note_;
};

// The charset its META line names, in small letters; empty without one.
std::string namedCharset(std::string_view data) {
    const std::string_view head = data.substr(0, 4096);
    const std::size_t at = findNoCase(head, "charset=");
    if (at == std::string_view::npos)
        return {};
    std::string name;
    for (std::size_t i = at + 8;
         i < head.size() &&
         (std::isalnum(static_cast<unsigned char>(head[i])) || head[i] == '-' || head[i] == '_');
         ++i)
        name += lower(head[i]);
    return name;
}

// The data as UTF-8, checked.
std::string_view asUtf8(std::string_view data, std::string& converted) {
    if (const std::size_t nul = data.find('\0'); nul != std::string_view::npos)
        throw FormatError("line " + std::to_string(lineAt(data, nul)) +
                          ": a NUL byte: this is no bookmark file");
    const std::string charset = namedCharset(data);
    if (charset == "windows-1251" || charset == "cp1251") {
        converted = cp1251ToUtf8(data);
        return converted;
    }
    if (!charset.empty() && charset != "utf-8" && charset != "utf8" && charset != "us-ascii")
        throw FormatError("the file's charset " + charset +
                          " is not read (UTF-8 and windows-1251 are)");
    for (std::size_t i = 0; i < data.size();) {
        const std::size_t at = i;
        if (static_cast<unsigned char>(data[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!nextUtf8(data, i))
            throw FormatError("line " + std::to_string(lineAt(data, at)) +
                              ": a byte that is no UTF-8 (the file's charset is UTF-8)");
    }
    return data;
}

} // namespace

bool looksLikeNetscapeFile(std::string_view data) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    const std::string_view head = data.substr(0, 4096);
    return findNoCase(head, "<!doctype netscape-bookmark-file") != std::string_view::npos ||
           findNoCase(head, "<dl") != std::string_view::npos;
}

void readNetscapeFile(std::string_view data, const std::function<void(const Bookmark&)>& found,
                      ReadCounts& counts) {
    if (data.starts_with("\xEF\xBB\xBF"))
        data.remove_prefix(3);
    std::string converted;
    Reader(asUtf8(data, converted), found, counts).run();
}

} // namespace limvar
