#include "platform/process/opener.h"

#include "platform/process/process.h"

namespace limvar {

// xdg-open refuses every argument that begins with "-" and acts on
// "--help", "--manual" and "--version"; it has no "--" to end its options,
// and the programs it hands the target to (gio, kde-open, the browser) read
// options too. openerTarget never begins with "-", and the text of the
// target stays whole inside the one argument.
void openWithShell(const ShellTarget& target) {
    spawnDetached({"xdg-open", openerTarget(target)});
}

} // namespace limvar
