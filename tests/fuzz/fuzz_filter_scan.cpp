// The filter's scan against a plain line-by-line search, on any bytes cut
// into blocks of any size. The first byte gives the text's length, the second
// the block size; the text follows, then the file.
#include "links/filter_scan.h"
#include "links/lower_case.h"
#include "tests/fuzz/reference_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    std::size_t textLength = std::min<std::size_t>(data[0] % 8, size - 2);
    std::size_t block = 1 + data[1] % 64;
    std::string text(reinterpret_cast<const char*>(data) + 2, textLength);
    std::string file(reinterpret_cast<const char*>(data) + 2 + textLength, size - 2 - textLength);

    using Found = std::vector<std::pair<std::string, std::size_t>>;
    Found expected;
    std::vector<std::string> lines = referenceLines(file);
    std::string small = limvar::lowerCase(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!text.empty() && limvar::lowerCase(lines[i]).find(small) != std::string::npos)
            expected.emplace_back(lines[i], i);

    std::size_t pos = 0;
    Found found;
    limvar::FilterOutcome outcome = limvar::filterLines(
        [&](char* buffer, std::size_t n) {
            std::size_t k = std::min(n, file.size() - pos);
            std::memcpy(buffer, file.data() + pos, k);
            pos += k;
            return k;
        },
        text, [&](std::string_view line, std::size_t i) { found.emplace_back(line, i); }, block);
    if (found != expected || outcome.matches != expected.size() || outcome.error)
        std::abort();
    return 0;
}
