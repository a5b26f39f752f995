#include "care/report.h"

#include "limvar_version.h"
#include "links/codepage.h"
#include "links/shown_mark.h"
#include "links/web_address.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace limvar {
namespace {

// What each pair of bytes of the list is shown as: each byte's character
// in UTF-8 (at most three bytes: the code page has nothing past U+FFFF), or
// the mark for a control byte; in one word of eight (two to spare), with
// their count. Built once from the code page's own conversion; a list's
// text uses few of the pairs, which stay in the cache.
struct ShownPairs {
    std::array<std::array<char, 8>, 1 << 16> bytes;
    std::array<unsigned char, 1 << 16> size;
    ShownPairs() {
        std::array<std::string, 256> one;
        for (unsigned b = 0; b < 256; ++b) {
            one[b] = isShownAsMark(static_cast<unsigned char>(b))
                         ? std::string(kShownMarkUtf8)
                         : cp1251ToUtf8(std::string(1, static_cast<char>(b)));
        }
        for (unsigned first = 0; first < 256; ++first)
            for (unsigned second = 0; second < 256; ++second) {
                char* to = bytes[pairOf(first, second)].data();
                to = std::copy(one[first].begin(), one[first].end(), to);
                std::copy(one[second].begin(), one[second].end(), to);
                size[pairOf(first, second)] =
                    static_cast<unsigned char>(one[first].size() + one[second].size());
            }
    }
    static unsigned pairOf(unsigned first, unsigned second) { return first | second << 8; }
};

const ShownPairs& shownPairs() {
    static const ShownPairs table;
    return table;
}

// The room the shown form of n bytes may take: three bytes each, and two
// more, as writeShownText writes.
constexpr std::size_t shownRoom(std::size_t n) {
    return 3 * n + 2;
}

// Writes the shown form of bytes at to, which has shownRoom of them;
// returns where it ends. Two bytes are shown at a time, their word written
// whole; the next one overwrites what is past their count.
char* writeShownText(char* to, std::string_view bytes) {
    const ShownPairs& table = shownPairs();
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = from + bytes.size();
    auto put = [&](unsigned pair) {
        std::memcpy(to, table.bytes[pair].data(), 8);
        to += table.size[pair];
    };
    for (; end - from >= 2; from += 2)
        put(ShownPairs::pairOf(from[0], from[1]));
    if (from < end) { // the last byte alone: shown with a space after it, which goes
        put(ShownPairs::pairOf(from[0], ' '));
        --to;
    }
    return to;
}

char* writeText(char* to, std::string_view text) {
    if (!text.empty())
        std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// A detail (UTF-8, parts of it from servers: a header's value, an address)
// with its controls drawn as the list's are; shownRoom of its size.
char* writeDetail(char* to, std::string_view detail) {
    for (std::size_t i = 0; i < detail.size();) {
        if (const std::size_t n = controlLengthAt(detail, i)) {
            to = writeText(to, kShownMarkUtf8);
            i += n;
        } else {
            *to++ = detail[i++];
        }
    }
    return to;
}

constexpr std::size_t kStatusWidth = 10;
constexpr std::size_t kNumberRoom = 20;

std::size_t reportLineRoom(std::string_view status, std::string_view address,
                           std::string_view detail) {
    return std::max(status.size(), kStatusWidth) + 1 + kNumberRoom + 1 + shownRoom(address.size()) +
           1 + shownRoom(detail.size()) + 1;
}

// Writes the report's line at to, which has reportLineRoom for it; returns
// where it ends.
char* writeReportLine(char* to, std::string_view status, long long fileLine,
                      std::string_view address, std::string_view detail) {
    to = writeText(to, status);
    if (status.size() < kStatusWidth) {
        std::memset(to, ' ', kStatusWidth - status.size());
        to += kStatusWidth - status.size();
    }
    *to++ = ' ';
    to = std::to_chars(to, to + kNumberRoom, fileLine).ptr;
    *to++ = ' ';
    to = writeShownText(to, address);
    if (!detail.empty()) {
        *to++ = ' ';
        to = writeDetail(to, detail);
    }
    *to++ = '\n';
    return to;
}

} // namespace

std::string reportLine(std::string_view status, long long fileLine, std::string_view address,
                       std::string_view detail) {
    std::string line(reportLineRoom(status, address, detail), '\0');
    line.resize(static_cast<std::size_t>(
        writeReportLine(line.data(), status, fileLine, address, detail) - line.data()));
    return line;
}

std::string shownText(std::string_view bytes) {
    std::string text(shownRoom(bytes.size()), '\0');
    text.resize(static_cast<std::size_t>(writeShownText(text.data(), bytes) - text.data()));
    return text;
}

std::string shownDetail(std::string_view detail) {
    std::string text(shownRoom(detail.size()), '\0');
    text.resize(static_cast<std::size_t>(writeDetail(text.data(), detail) - text.data()));
    return text;
}

char* ReportBuffer::room(std::size_t n) {
    if (capacity_ - size_ < n) {
        hand();
        if (capacity_ < n) {
            capacity_ = std::max(n, 2 * kBlock);
            data_ = std::make_unique_for_overwrite<char[]>(capacity_);
        }
    }
    return data_.get() + size_;
}

void ReportBuffer::line(std::string_view status, long long fileLine, std::string_view address,
                        std::string_view detail) {
    char* to = room(reportLineRoom(status, address, detail));
    size_ = static_cast<std::size_t>(writeReportLine(to, status, fileLine, address, detail) -
                                     data_.get());
}

void ReportBuffer::listLine(long long fileLine, std::string_view bytes) {
    char* to = room(2 + kNumberRoom + 1 + shownRoom(bytes.size()) + 1);
    *to++ = ' ';
    *to++ = ' ';
    to = std::to_chars(to, to + kNumberRoom, fileLine).ptr;
    *to++ = ' ';
    to = writeShownText(to, bytes);
    *to++ = '\n';
    size_ = static_cast<std::size_t>(to - data_.get());
}

void ReportBuffer::text(std::string_view text) {
    char* to = room(text.size());
    size_ = static_cast<std::size_t>(writeText(to, text) - data_.get());
}

void ReportBuffer::number(long long n) {
    char* to = room(kNumberRoom);
    size_ = static_cast<std::size_t>(std::to_chars(to, to + kNumberRoom, n).ptr - data_.get());
}

void ReportBuffer::hand() {
    if (size_ > 0)
        out_.write(data_.get(), static_cast<std::streamsize>(size_));
    size_ = 0;
}

std::string userAgent() {
    return "Limvar/" LIMVAR_VERSION " (link check of the user's own list)";
}

} // namespace limvar
