#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

namespace limvar {

bool isTerminal(std::FILE* stream) {
    // _isatty also says yes for the NUL device; a console has a mode.
    DWORD mode = 0;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return _isatty(_fileno(stream)) && GetConsoleMode(handle, &mode);
}

} // namespace limvar
