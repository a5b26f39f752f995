// A shared library loaded at run time and freed when the object goes, on
// every path.
#pragma once

#include <string>

namespace limvar {

class DynamicLibrary {
public:
    // Loads the library at this path; a bare name loads nothing on Linux
    // (on Windows the caller passes full paths). loaded() tells whether that
    // worked.
    explicit DynamicLibrary(const std::string& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // The address of an exported function, or null when it is missing (or
    // nothing was loaded).
    void* symbol(const char* name) const;

private:
    void* handle_;
};

} // namespace limvar
