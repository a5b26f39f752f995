/*
 * Wraps dlopen with RTLD_NOW, so unresolved symbols fail at load; a failed load leaves handle_
 * null, and symbol then returns null.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace limvar {

DynamicLibrary::DynamicLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

DynamicLibrary::~DynamicLibrary() {
    if (handle_)
        dlclose(handle_);
}

void* DynamicLibrary::symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace limvar
