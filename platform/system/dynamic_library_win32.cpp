#include "platform/system/dynamic_library.h"

#include "platform/system/wide_text_win32.h"

#include <windows.h>

namespace limvar {

namespace {

HMODULE load(const std::string& path) {
    try {
        // A library given by its path finds the libraries it needs beside it.
        return LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } catch (const IoError&) {
        return nullptr; // a path that is no UTF-8 names no library
    }
}

} // namespace

DynamicLibrary::DynamicLibrary(const std::string& path)
    : handle_(reinterpret_cast<void*>(load(path))) {}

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
