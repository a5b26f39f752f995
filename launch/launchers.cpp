/*
 * Starts companion programs and hands addresses or the list file to the desktop's opener.
 * openListFileForEditing relies on openAddress for this.
 */
#include "launch/launchers.h"

#include "links/list_file.h"
#include "links/web_address.h"
#include "platform/files/file_access.h"
#include "platform/process/opener.h"
#include "platform/process/program_start.h"

#include <filesystem>

namespace limvar {

bool startWhenPresent(const Companion& companion) {
    if (entryKind(resolveName(companion.presentAs)) != EntryKind::File)
        return false;
    return startProgram(companion.startAs);
}

void openAddress(const std::string& target) {
    ShellTarget shell{target, beginsWithUriScheme(target), {}};
    // When the target has no scheme but impliedScheme gives one, the opener receives the address
    // with that scheme put in front.
    if (const std::string_view scheme = impliedScheme(target);
        !shell.schemeGiven && !scheme.empty())
        shell.webAddress = std::string(scheme) + target;
    openWithShell(shell);
}

void openListFileForEditing() {
    // A full path: the editor need not start in our current directory.
    const std::string name = listFilePath();
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(name, error);
    // If no absolute path can be formed, the name is handed over as it is.
    if (error) {
        openAddress(name);
        return;
    }
    const std::u8string utf8 = full.u8string();
    openAddress(std::string(utf8.begin(), utf8.end()));
}

} // namespace limvar
