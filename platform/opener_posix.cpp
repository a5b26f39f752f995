#include "platform/opener.h"

#include "platform/process.h"

#include <filesystem>
#include <system_error>

namespace limvar {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The one argument xdg-open gets. xdg-open refuses every argument that
// begins with "-" and acts on "--help", "--manual" and "--version"; it has no
// "--" to end its options, and the programs it hands the target to (gio,
// kde-open, the browser) read options too. So a target never reaches it with
// a leading "-", and the text of the target stays whole inside the argument.
std::string openerArgument(const std::string& target) {
    std::error_code error;
    // An existing local path opens as that file or folder: made absolute, a
    // leading "-" or a colon in the name ("a:b.txt") cannot pass for an
    // option or a scheme.
    if (!target.empty() && std::filesystem::exists(target, error)) {
        std::filesystem::path absolute = std::filesystem::absolute(target, error);
        if (!error)
            return absolute.string();
    }
    if (target.find("://") == std::string::npos) {
        // The Windows shell opens "www." and "ftp." addresses without a
        // scheme as web addresses; xdg-open would take them for file names.
        if (startsWith(target, "www."))
            return "http://" + target;
        if (startsWith(target, "ftp."))
            return "ftp://" + target;
    }
    // No scheme and no absolute path begins with "-": such a target is a
    // name in the current directory, and "./" names the same thing.
    if (startsWith(target, "-"))
        return "./" + target;
    return target;
}

} // namespace

void openWithShell(const std::string& target) {
    spawnDetached({"xdg-open", openerArgument(target)});
}

} // namespace limvar
