// Small helpers of the list file's tests: the code of the error a change
// throws, runs of one byte, and a Ctrl-Z far from the file's end.
#pragma once

#include "platform/system/io_error.h"

#include <cstddef>
#include <string>

template <class F> int ioCodeOf(F&& f) {
    try {
        f();
    } catch (const limvar::IoError& e) {
        return e.code();
    }
    return 0;
}

inline std::string bytesOf(char c, std::size_t n) {
    return std::string(n, c);
}

// A Ctrl-Z 201 bytes before the end: far enough that it stays.
inline const std::string kFar = "\x1A" + bytesOf('t', 200);
