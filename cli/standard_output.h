// Standard output as the command line writes it: through the C library's
// stdout (which on Windows gives a console program's line ends), and the
// first write that fails remembered with the system's reason, so that the
// program can say in one line why its output is not all there.
#pragma once

#include <optional>
#include <streambuf>
#include <string>

namespace limvar {

class StandardOutput : public std::streambuf {
public:
    // The text of the first failure, as the program shows an error ("I/O
    // error 112", "No space left on device"); none while every write went
    // through.
    std::optional<std::string> failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void failed(int error);

    std::optional<std::string> failure_;
};

} // namespace limvar
