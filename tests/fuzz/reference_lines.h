// A plain, byte-at-a-time reading of the list file's line rules, written
// separately from the program's reader so that the fuzzers can hold the two
// against each other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> referenceLines(std::string_view data) {
    std::vector<std::string> lines;
    std::string current;
    bool inLine = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        char c = data[i];
        if (c == '\x1A')
            break;
        if (c == '\r') {
            lines.push_back(current);
            current.clear();
            inLine = false;
            if (i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            continue;
        }
        current += c;
        inLine = true;
    }
    if (inLine)
        lines.push_back(current);
    return lines;
}
