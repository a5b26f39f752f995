// A fresh temporary folder that is the current directory for one test.
#pragma once

#include "links/codepage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir() : old_(std::filesystem::current_path()), path_(freshFolder()) {
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ignored;
        // Folders a test made read-only must be writable again to go. A
        // link is left as it is: what it points to (a device, a file
        // elsewhere) is no part of the folder.
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ignored))
            if (!e.is_symlink(ignored))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    // A new folder of a random name in the system's temporary folder (on
    // both sides; mkdtemp is POSIX only).
    static std::filesystem::path freshFolder() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            auto candidate = base / ("limvar-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                return candidate;
        }
    }

    std::filesystem::path old_;
    std::filesystem::path path_;
};

// A name in the program's own form (UTF-8 on Windows, bytes elsewhere) as a
// path, and back.
inline std::filesystem::path fsPath(const std::string& name) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
#else
    return name;
#endif
}

inline std::string fsName(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.string();
#endif
}

inline void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(fsPath(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::string& name) {
    std::ifstream in(fsPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in the current directory.
inline std::set<std::string> folderEntries() {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator("."))
        names.insert(fsName(e.path().filename()));
    return names;
}

// The lines as this program writes them, each ending in CR LF.
inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// The list file's bytes for lines written in UTF-8, each ending in CR LF.
inline std::string cp1251Lines(const std::vector<std::string>& utf8Lines) {
    std::string out;
    for (const std::string& line : utf8Lines)
        out += limvar::utf8ToCp1251(line).value() + "\r\n";
    return out;
}
