/*
 * Opens a classified target with the Windows shell's default verb, via openerTarget and shellOpen.
 */
#include "platform/process/opener.h"

#include "platform/process/shell_open_win32.h"
#include "platform/system/wide_text_win32.h"

namespace limvar {

void openWithShell(const ShellTarget& target) {
    shellOpen(widen(openerTarget(target)));
}

} // namespace limvar
