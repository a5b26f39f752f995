// Shared pieces of the benchmarks: generated list files and a window in a
// temporary current directory.
#pragma once

#include "qt/error_dialog.h"
#include "qt/main_window.h"
#include "tests/support/counted_beeps.h"
#include "tests/support/design_names.h"
#include "tests/support/temp_dir.h"

#include <memory>
#include <string>

// A list file of n lines like real ones: an address, a space, a Cyrillic
// description (about 68 bytes a line), CR LF ends.
inline std::string generatedList(int n) {
    // "Описание страницы номер" in Windows-1251.
    const std::string description = "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 \xF1\xF2\xF0\xE0\xED\xE8"
                                    "\xF6\xFB \xED\xEE\xEC\xE5\xF0 ";
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 70);
    for (int i = 0; i < n; ++i) {
        out += "http://www.example.org/section/page" + std::to_string(i) + ".html ";
        out += description + std::to_string(i) + "\r\n";
    }
    return out;
}

// A window in a fresh temporary folder holding the given list file; beeps
// and error boxes are swallowed so that nothing waits.
class BenchWindow {
public:
    explicit BenchWindow(const std::string& listBytes, const std::string& arguments = {}) {
        writeBytes("Murvik.txt", listBytes);
        setErrorSink([](const QString&) {});
        form_ = std::make_unique<CountedBeeps<QtForm1>>(arguments);
    }
    ~BenchWindow() {
        form_.reset();
        setErrorSink({});
    }
    QtForm1& form() { return *form_; }

private:
    TempDir dir_;
    std::unique_ptr<CountedBeeps<QtForm1>> form_;
};
