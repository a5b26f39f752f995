/*
 * Widens the target, as openerTarget rewrites it, and hands it to shellOpen.
 */
#include "platform/opener.h"

#include "platform/shell_open_win32.h"
#include "platform/wide_text_win32.h"

namespace limvar {

void openWithShell(const std::string& target) {
    shellOpen(widen(openerTarget(target)));
}

} // namespace limvar
