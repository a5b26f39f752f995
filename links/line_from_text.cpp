#include "links/line_from_text.h"

#include "links/closest_form.h"
#include "links/codepage.h"
#include "links/punycode.h"
#include "links/web_address.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>

namespace limvar {

namespace {

// The line being written: its bytes go straight into the string, which
// grows ahead in steps, so that a byte costs a store (an import writes a
// few million of them); the string gets its length at the end.
class LineOut {
public:
    // After what line holds, with room for expected bytes to begin with.
    LineOut(std::string& line, std::size_t expected) : line_(line), size_(line.size()) {
        line_.resize(size_ + expected);
    }
    LineOut(const LineOut&) = delete;
    LineOut& operator=(const LineOut&) = delete;
    ~LineOut() { line_.resize(size_); }

    void put(char c) {
        *room(1) = c;
        ++size_;
    }
    void put(std::string_view bytes) {
        std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    std::size_t size() const { return size_; }
    void pop() { --size_; }

    // Where the next n bytes go; wrote(k) then takes k <= n of them.
    char* room(std::size_t n) {
        if (size_ + n > line_.size())
            line_.resize(std::max(2 * line_.size(), size_ + n + 64));
        return line_.data() + size_;
    }
    void wrote(std::size_t n) { size_ += n; }

private:
    std::string& line_;
    std::size_t size_;
};

// Writes the characters of text from i on that stay as their byte in the
// code page, and stops before the first that does not, or at the end. Of
// ASCII, asciiByte says which stay, as what (-1: not as a byte); every
// other character stays when the code page has it. Nearly all characters
// are such, a byte each for one byte or more: they go into room made for a
// few thousand at once, through a pointer of its own, so that the loop
// keeps everything in registers, and ASCII takes the short way.
template <class AsciiByte>
void putPlain(LineOut& out, std::string_view text, std::size_t& i, AsciiByte&& asciiByte) {
    while (i < text.size()) {
        const std::size_t stop = i + std::min<std::size_t>(text.size() - i, 4096);
        char* const start = out.room(stop - i + 4); // the last character may pass stop
        char* p = start;
        bool stopped = false;
        while (i < stop) {
            const auto b = static_cast<unsigned char>(text[i]);
            int byte;
            std::size_t next = i + 1;
            if (b < 0x80) {
                byte = asciiByte(b);
            } else {
                next = i;
                const std::optional<char32_t> c = nextUtf8(text, next);
                byte = !c ? -1 : *c < 0x80 ? asciiByte(*c) : unicodeToCp1251(*c);
            }
            if (byte < 0) {
                stopped = true;
                break;
            }
            *p++ = static_cast<char>(byte);
            i = next;
        }
        out.wrote(static_cast<std::size_t>(p - start));
        if (stopped)
            return;
    }
}

void appendPercent(LineOut& out, unsigned char b) {
    const std::array<char, 3> p = percentOf(b);
    out.put(std::string_view(p.data(), p.size()));
}

// The byte of the character in the code page, -1 for none.
int cp1251ByteOf(const std::optional<char32_t>& c) {
    return c ? unicodeToCp1251(*c) : -1;
}

// ASCII that the address keeps as it is; -1 for what appendAddressChar
// writes otherwise (a space, a "*", a control character).
int plainAddressByte(char32_t c) {
    return c == ' ' || c == '*' || isControlByte(static_cast<char>(c)) ? -1 : static_cast<int>(c);
}

// ASCII in the description: itself, a control character a space.
int plainDescriptionByte(char32_t c) {
    return c < 0x20 ? ' ' : static_cast<int>(c);
}

// A character of the address in the list's form.
void appendAddressChar(LineOut& out, std::string_view utf8, const std::optional<char32_t>& c,
                       std::size_t& encoded) {
    const int byte = cp1251ByteOf(c);
    if (c && *c == ' ') {
        out.put('*');
    } else if (c && *c != '*' && byte >= 0 && !isControlByte(static_cast<char>(byte))) {
        out.put(static_cast<char>(byte));
    } else {
        if (byte < 0)
            ++encoded;
        for (unsigned char b : utf8)
            appendPercent(out, b);
    }
}

// The characters of a part of an address in the list's form.
void appendAddressText(LineOut& out, std::string_view text, std::size_t& encoded) {
    for (std::size_t i = 0; i < text.size();) {
        putPlain(out, text, i, plainAddressByte);
        if (i == text.size())
            break;
        const std::size_t at = i;
        const std::optional<char32_t> c = nextUtf8(text, i);
        appendAddressChar(out, text.substr(at, i - at), c, encoded);
    }
}

bool hostNameAscii(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The host's labels: each that the code page cannot hold as punycode.
void appendHost(LineOut& out, std::string_view host, std::size_t& encoded) {
    std::size_t from = 0;
    while (from <= host.size()) {
        std::size_t dot = host.find('.', from);
        if (dot == std::string_view::npos)
            dot = host.size();
        const std::string_view label = host.substr(from, dot - from);
        std::size_t outside = 0;
        bool broken = false;
        for (std::size_t i = 0; i < label.size();) {
            const std::optional<char32_t> c = nextUtf8(label, i);
            // Punycode keeps ASCII as it is: a label with a byte no host
            // name holds (a control, a space) is percent-encoded instead.
            broken = broken || !c || (*c < 0x80 && !hostNameAscii(static_cast<char>(*c)));
            outside += c && unicodeToCp1251(*c) < 0;
        }
        if (outside > 0 && !broken) {
            std::u32string chars;
            for (std::size_t i = 0; i < label.size();) {
                const char32_t c = *nextUtf8(label, i);
                chars += c >= 'A' && c <= 'Z' ? c + 32 : c;
            }
            out.put("xn--");
            out.put(punycode(chars));
            encoded += outside;
        } else {
            appendAddressText(out, label, encoded);
        }
        if (dot < host.size())
            out.put('.');
        from = dot + 1;
    }
}

// The line of lineFromText, its characters counted in result.
void appendLine(LineOut& line, std::string_view address, std::string_view description,
                TextLine& result) {
    if (const std::optional<HostBounds> host = hostBounds(address)) {
        appendAddressText(line, address.substr(0, host->hostBegin), result.encoded);
        appendHost(line, address.substr(host->hostBegin, host->hostEnd - host->hostBegin),
                   result.encoded);
        appendAddressText(line, address.substr(host->hostEnd), result.encoded);
    } else {
        appendAddressText(line, address, result.encoded);
    }
    if (description.empty())
        return;
    const std::size_t addressEnd = line.size();
    line.put(' ');
    for (std::size_t i = 0; i < description.size();) {
        putPlain(line, description, i, plainDescriptionByte);
        if (i == description.size())
            break;
        const std::optional<char32_t> c = nextUtf8(description, i);
        if (!c) {
            ++result.dropped;
            continue;
        }
        if (const std::string_view form = closestForm(*c); !form.empty()) {
            line.put(form);
            ++result.replaced;
        } else {
            ++result.dropped;
        }
    }
    if (line.size() == addressEnd + 1)
        line.pop(); // nothing of the description could stay
}

} // namespace

void appendLineFromText(std::string& out, std::string_view address, std::string_view description,
                        TextLine& counts) {
    // Enough unless characters are encoded or given longer forms.
    LineOut line(out, address.size() + 1 + description.size());
    appendLine(line, address, description, counts);
}

TextLine lineFromText(std::string_view address, std::string_view description) {
    TextLine result;
    appendLineFromText(result.line, address, description, result);
    return result;
}

} // namespace limvar
