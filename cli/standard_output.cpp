/*
 * A stream buffer that writes each character and block straight to C's stdout. On the first
 * failure it keeps a text naming the error, and from then on every write and flush fails at once.
 */
#include "cli/standard_output.h"

#include "platform/system/io_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace limvar {

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    // An EOF passed in is no character: it reports success and writes nothing.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    // Once a failure is recorded, nothing more reaches stdout, so the output stops at the first
    // error.
    if (failure_)
        return traits_type::eof();
    // ferror is checked too, because a buffered fputc can succeed while an earlier flush failed.
    if (std::fputc(traits_type::to_char_type(c), stdout) == EOF || std::ferror(stdout)) {
        failed(errno);
        return traits_type::eof();
    }
    return c;
}

std::streamsize StandardOutput::xsputn(const char* s, std::streamsize n) {
    if (failure_)
        return 0;
    // The count actually written is returned even on failure, so the ostream sees the shortfall
    // and sets badbit.
    const std::size_t written = std::fwrite(s, 1, static_cast<std::size_t>(n), stdout);
    // The C library may take the bytes and fail to write them: then only
    // its error mark says so.
    if (written < static_cast<std::size_t>(n) || std::ferror(stdout))
        failed(errno);
    return static_cast<std::streamsize>(written);
}

int StandardOutput::sync() {
    if (failure_)
        return -1;
    // fflush is where buffered data really reaches the file, so most failures show up here.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        failed(errno);
        return -1;
    }
    return 0;
}

void StandardOutput::failed(int error) {
    // errno is read right after the failing call. The text joins the program's own wording with
    // the C library's, for example "... (No space left on device)".
    failure_ = ioErrorText(ioCodeFromErrno(error)) + " (" + std::strerror(error) + ")";
}

} // namespace limvar
