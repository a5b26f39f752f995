// What the formats tests share: a fixture's bytes, and the bookmarks a
// reader hands on, each shown as one row of its fields (UTF-8) so that a
// table of cases reads as what an import would get.
#pragma once

#include "formats/bookmark.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The fixtures folder (tests/fixtures), on Wine's Z: drive under Wine.
inline const std::string kFixtures = LIMVAR_FIXTURES_ROOT;

inline std::string fixturePath(const std::string& name) {
    return kFixtures + "/" + name;
}

inline std::string fixtureBytes(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "address | title | folder | note", and " | line " with the list line
// (Windows-1251) of this program's own export.
inline std::string rowOf(const limvar::Bookmark& b) {
    std::string row = b.address + " | " + b.title + " | " + b.folder + " | " + b.note;
    if (b.line)
        row += " | line " + *b.line;
    return row;
}

struct Read {
    std::vector<std::string> rows;
    limvar::ReadCounts counts;
    std::string error; // the FormatError's text; empty when none came
};

using Reader = std::function<void(
    std::string_view, const std::function<void(const limvar::Bookmark&)>&, limvar::ReadCounts&)>;

// What reader makes of data: the rows handed on before any error, and the error.
inline Read readWith(const Reader& reader, std::string_view data) {
    Read read;
    try {
        reader(
            data, [&](const limvar::Bookmark& b) { read.rows.push_back(rowOf(b)); }, read.counts);
    } catch (const limvar::FormatError& e) {
        read.error = e.what();
    }
    return read;
}
