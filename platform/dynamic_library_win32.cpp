/*
 * Wraps LoadLibraryA behind the same interface: a failed load leaves handle_ null, symbol then
 * returns null, and the destructor frees only a module that was loaded.
 */
#include "platform/dynamic_library.h"

#include <windows.h>

namespace limvar {

DynamicLibrary::DynamicLibrary(const std::string& path)
    : handle_(reinterpret_cast<void*>(LoadLibraryA(path.c_str()))) {}

DynamicLibrary::~DynamicLibrary() {
    if (handle_)
        FreeLibrary(static_cast<HMODULE>(handle_));
}

void* DynamicLibrary::symbol(const char* name) const {
    if (!handle_)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace limvar
