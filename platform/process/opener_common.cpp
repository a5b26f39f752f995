#include "platform/process/opener.h"

#include "platform/files/file_access.h"

#include <filesystem>
#include <system_error>

namespace limvar {

std::string openerTarget(const ShellTarget& shell) {
    const std::string& target = shell.text;
    if (shell.schemeGiven)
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
    // xdg-open would take a web address without its scheme for a file name.
    if (!shell.webAddress.empty())
        return shell.webAddress;
    // No scheme and no absolute path begins with "-": such a target is a
    // name in the current directory, and "./" names the same thing.
    if (target.starts_with('-'))
        return "./" + target;
    return target;
}

} // namespace limvar
