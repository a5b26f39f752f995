#include "platform/system/dynamic_library.h"

#include <dlfcn.h>

namespace limvar {

// Only a path is loaded: a bare name would be searched for on the library
// path, where an empty element means the current folder.
DynamicLibrary::DynamicLibrary(const std::string& path)
    : handle_(path.find('/') == std::string::npos ? nullptr
                                                  : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

DynamicLibrary::~DynamicLibrary() {
    if (handle_)
        dlclose(handle_);
}

void* DynamicLibrary::symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace limvar
