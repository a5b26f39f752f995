#include "platform/process/opener.h"

#include "platform/files/file_access.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace limvar {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// "scheme:" at the very start: a letter, then letters, digits, "+", "-" or
// "."; its length, 0 when there is none. A single letter is a Windows drive
// ("C:\", "C:/"), never a scheme.
std::size_t schemeLength(const std::string& target) {
    if (target.empty() || !std::isalpha(static_cast<unsigned char>(target[0])))
        return 0;
    std::size_t i = 1;
    while (i < target.size() && (std::isalnum(static_cast<unsigned char>(target[i])) ||
                                 target[i] == '+' || target[i] == '-' || target[i] == '.'))
        ++i;
    if (i < 2 || i >= target.size() || target[i] != ':')
        return 0;
    return i + 1;
}

// A web address or another URI: "scheme://...", or one of the schemes that
// take no "//". It goes out as it is, whatever stands in the current folder
// under a name like "https:".
bool isUri(const std::string& target) {
    std::size_t length = schemeLength(target);
    if (length == 0)
        return false;
    if (target.compare(length, 2, "//") == 0)
        return true;
    std::string scheme = target.substr(0, length);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"mailto:", "news:", "file:", "tel:", "magnet:", "urn:", "about:"})
        if (scheme == known)
            return true;
    return false;
}

} // namespace

std::string openerTarget(const std::string& target) {
    if (isUri(target))
        return target;
    // An existing local path opens as that file or folder: made absolute, a
    // leading "-" or a colon in the name ("a:b.txt") cannot pass for an
    // option or a scheme, and no search path is asked for it.
    if (!target.empty() && entryKind(target) != EntryKind::Missing) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(std::u8string(target.begin(), target.end()), error);
        if (!error) {
            const std::u8string utf8 = absolute.u8string();
            return std::string(utf8.begin(), utf8.end());
        }
    }
    // "www." and "ftp." addresses without a scheme are web addresses, as the
    // Windows shell has always taken them; xdg-open would take them for file
    // names. What follows (a "://" inside a query) does not matter.
    if (startsWith(target, "www."))
        return "http://" + target;
    if (startsWith(target, "ftp."))
        return "ftp://" + target;
    // No scheme and no absolute path begins with "-": such a target is a
    // name in the current directory, and "./" names the same thing.
    if (startsWith(target, "-"))
        return "./" + target;
    return target;
}

} // namespace limvar
