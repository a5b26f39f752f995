/*
 * Imports a Favorites folder of .url shortcuts. readUrlFolder turns filesystem errors into
 * FormatError and starts walk. walk recurses through subfolders in name order, builds the "a/b"
 * folder path below the top, and reads each .url file within the size limit. urlFileAddress
 * decodes the content and returns the URL= value of its shortcut section. The ReadCounts object is
 * shared through the whole walk.
 */
#include "formats/url_files_reader.h"

#include "formats/source_file.h"
#include "links/codepage.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace limvar {

namespace {

namespace fs = std::filesystem;

// After a UTF-16 mark, each pair of bytes is read low byte first, so bytes 'U', 0 give u"U"; an
// odd last byte is dropped.
std::string utf8Of(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF"))
        return std::string(content.substr(3));
    if (content.starts_with("\xFF\xFE")) {
        std::u16string wide;
        for (std::size_t i = 2; i + 1 < content.size(); i += 2)
            wide += static_cast<char16_t>(static_cast<unsigned char>(content[i]) |
                                          static_cast<unsigned char>(content[i + 1]) << 8);
        return utf16ToUtf8(wide);
    }
    return isUtf8(content) ? std::string(content) : cp1251ToUtf8(content);
}

// Going through u8string keeps names in UTF-8 whatever the platform's narrow encoding is.
std::string fsUtf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

fs::path fsPathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool isUrlFile(const fs::path& p) {
    std::string ext = fsUtf8(p.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return ext == ".url";
}

void walk(const fs::path& folder, const std::string& below, std::size_t depth,
          const std::function<void(const Bookmark&)>& found, ReadCounts& counts) {
    if (depth > kMaxFolderDepth)
        throw FormatError(fsUtf8(folder) + ": folders nested more than 256 deep");
    // All entries are read and sorted by file name first, so the order does not depend on the
    // filesystem.
    std::vector<fs::directory_entry> entries(fs::directory_iterator(folder), {});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });
    for (const fs::directory_entry& e : entries) {
        const std::string name = fsUtf8(e.path().filename());
        // This test comes first because directory_entry::is_directory follows links, so a linked
        // folder would otherwise be walked.
        if (e.is_symlink())
            continue;
        if (e.is_directory()) {
            walk(e.path(), below.empty() ? name : below + "/" + name, depth + 1, found, counts);
        } else if (e.is_regular_file() && isUrlFile(e.path())) {
            std::string content;
            try {
                // Only an oversized file is counted and skipped. Any other error from reading ends
                // the whole walk.
                content = readSourceFile(fsUtf8(e.path()), kMaxUrlFileBytes);
            } catch (const SourceTooLarge&) {
                ++counts.largeUrlFiles; // no shortcut: the rest of the folder still is
                continue;
            }
            const std::string address = urlFileAddress(content);
            if (isSkippedAddress(address))
                ++counts.skipped;
            else
                found(Bookmark{address, fsUtf8(e.path().stem()), below, {}, {}});
        }
    }
}

} // namespace

std::string urlFileAddress(std::string_view content) {
    const std::string text = utf8Of(content);
    bool inShortcut = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Lines break at CR or LF alike, so a CRLF only adds an empty line.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = std::string_view(text).substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.starts_with('[')) {
            std::string section(line);
            std::transform(section.begin(), section.end(), section.begin(), [](char c) {
                return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            });
            // Section names compare in ASCII lower case, and any text after the bracket is
            // allowed; every other header ends the shortcut section.
            inShortcut = section.starts_with("[internetshortcut]");
        } else if (inShortcut && line.size() >= 4 && (line[0] == 'U' || line[0] == 'u') &&
                   (line[1] == 'R' || line[1] == 'r') && (line[2] == 'L' || line[2] == 'l') &&
                   line[3] == '=') {
            // The first URL= in the section wins; the key matches in any case but must meet '='
            // directly, and only trailing blanks are trimmed.
            std::string_view value = line.substr(4);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            return std::string(value);
        }
    }
    return {};
}

void readUrlFolder(const std::string& folder, const std::function<void(const Bookmark&)>& found,
                   ReadCounts& counts) {
    try {
        walk(fsPathOf(folder), {}, 0, found, counts);
    } catch (const fs::filesystem_error& e) {
        // The system's message is joined to the folder name given by the caller.
        throw FormatError(folder + ": " + e.code().message());
    }
}

} // namespace limvar
