// What the formats tests share: a fixture's bytes, and the bookmarks a
// reader hands on, each shown as one row of its fields (UTF-8) so that a
// table of cases reads as what an import would get.
#pragma once

#include "formats/bookmark.h"
#include "tests/support/temp_dir.h"

#include <functional>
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
    return readBytes(fixturePath(name));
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

// What read(found, counts) hands on before it ends, and the FormatError it
// ends with.
template <class ReadAll> Read readAll(ReadAll&& read) {
    Read got;
    try {
        read([&](const limvar::Bookmark& b) { got.rows.push_back(rowOf(b)); }, got.counts);
    } catch (const limvar::FormatError& e) {
        got.error = e.what();
    }
    return got;
}

using Reader = std::function<void(
    std::string_view, const std::function<void(const limvar::Bookmark&)>&, limvar::ReadCounts&)>;

// What reader makes of data.
inline Read readWith(const Reader& reader, std::string_view data) {
    return readAll([&](const auto& found, auto& counts) { reader(data, found, counts); });
}

// A file a reader refuses, and the error (or its start) it says.
struct Refused {
    const char* name;
    std::string data;
    const char* error;
};

inline void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}
