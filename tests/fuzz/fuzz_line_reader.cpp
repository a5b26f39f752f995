// The line reader against the plain reference, on any bytes.
#include "links/list_file.h"
#include "tests/fuzz/reference_lines.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    limvar::LoadedLines loaded = limvar::splitListLines(bytes);
    if (loaded.lines != referenceLines(bytes))
        std::abort();
    return 0;
}
