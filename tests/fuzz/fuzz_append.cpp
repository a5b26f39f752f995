// Adding a line, on any file and any text a line can hold: the result is
// held against the plain reference, and against what a load reads back.
//
// Input: one byte for the block size the file is fed to the scan in, one for
// the text's length, the text, then the file.
#include "links/list_file.h"
#include "links/list_file_write.h"
#include "tests/fuzz/reference_edits.h"
#include "tests/support/list_lines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t blockSize = std::size_t{input[0]} + 1;
    std::string_view rest(reinterpret_cast<const char*>(input) + 2, size - 2);
    std::string text(rest.substr(0, std::min<std::size_t>(input[1], rest.size())));
    const std::string_view data = rest.substr(text.size());
    // No line holds a CR or a Ctrl-Z, so no text to add does.
    for (char& c : text)
        if (c == '\r' || c == '\x1A')
            c = 'x';

    limvar::AppendScan scan;
    for (std::size_t at = 0; at < data.size() && scan.feed(data.substr(at, blockSize));)
        at += blockSize;
    const limvar::AppendEdit edit = limvar::planAppend(scan, text, data);
    const std::string after = edit.rewrite ? edit.bytes : std::string(data) + edit.bytes;

    check(after == referenceAppend(data, text));
    // Without a Ctrl-Z the file is only added to.
    check(edit.rewrite == (referenceReadableSize(data) < data.size()));
    // The lines before stay, and the text is the new last line.
    std::vector<std::string> lines = referenceLines(data);
    check(edit.line == static_cast<long long>(lines.size()));
    lines.push_back(text);
    check(referenceLines(after) == lines);
    check(limvar::splitListLines(after).lines == lines);
    return 0;
}
