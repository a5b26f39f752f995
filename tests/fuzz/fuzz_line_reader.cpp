// The line reader against the plain reference, on any bytes.
#include "links/list_file.h"
#include "tests/fuzz/reference_lines.h"
#include "tests/support/list_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Holds splitListLines against the reference first. It then feeds the same bytes to a RowCutter in
// pieces, and the rows must match the reference up to the list's limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    limvar::LoadedLines loaded = limvar::splitListLines(bytes);
    const std::vector<std::string> reference = referenceLines(bytes);
    if (loaded.lines != reference)
        std::abort();
    // The loader's cut, in pieces whose size the first byte picks.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 17;
    limvar::LinkRows rows;
    limvar::RowCutter cutter(rows);
    for (std::size_t at = 0;; at += piece) {
        // std::min keeps substr from throwing once at has passed size; the piece is empty then.
        const std::string_view next = bytes.substr(std::min(at, size), piece);
        if (next.empty()) {
            cutter.finish();
            break;
        }
        // Bytes are copied into the room rows gives and committed before cut sees them.
        std::memcpy(rows.room(next.size()), next.data(), next.size());
        rows.commit(next.size());
        // When cut returns false, the loop stops without calling finish.
        if (!cutter.cut())
            break;
    }
    // The cutter keeps at most kMaxListLines rows, however many lines the reference finds.
    if (rows.size() != std::min(reference.size(), limvar::kMaxListLines))
        std::abort();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows.bytes(i) != reference[i])
            std::abort();
    return 0;
}
