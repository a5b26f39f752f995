// The Windows shell's default verb on one target (ShellExecuteW), the outcome
// not examined: the one place the Windows side hands a target to the shell.
#pragma once

#include <string>

namespace limvar {

void shellOpen(const std::wstring& target);

} // namespace limvar
