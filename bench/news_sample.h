// The large list the filter is measured on: plain C++, so that the scanner
// tool can write the same file for a comparison with other programs.
#pragma once

#include <string>

// The filter text that finds the news lines, typed in small letters (the
// file has them in capitals).
inline const char* const kNewsTextUtf8 = "новости";
constexpr int kNewsEvery = 2500;

// n lines of about 71 bytes, CR LF ends: an address and a Cyrillic
// description; every 2,500th line is a news link.
inline std::string newsSampleList(int n) {
    // "Описание страницы номер " and "Свежие НОВОСТИ дня " in Windows-1251.
    const std::string page = "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 \xF1\xF2\xF0\xE0\xED\xE8\xF6\xFB "
                             "\xED\xEE\xEC\xE5\xF0 ";
    const std::string news = "\xD1\xE2\xE5\xE6\xE8\xE5 \xCD\xCE\xC2\xCE\xD1\xD2\xC8 \xE4\xED\xFF ";
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 72);
    for (int i = 0; i < n; ++i) {
        std::string number = std::to_string(i);
        if (i % kNewsEvery == kNewsEvery / 2)
            out += "http://www.example.org/news/" + number + ".html " + news + number + "\r\n";
        else
            out += "http://www.example.org/page" + number + ".html " + page + number + "\r\n";
    }
    return out;
}
