#include "platform/files/byte_block.h"

#include <cstdint>
#include <sys/mman.h>

namespace limvar {

namespace {
constexpr std::size_t kAlign = std::size_t{2} << 20;
} // namespace

void* mapBlockMemory(std::size_t bytes) {
    // Mapped with room to spare, then trimmed to a 2 MiB boundary at both
    // ends, so that the kernel can back it with huge pages.
    const std::size_t mapped = bytes + kAlign;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kAlign - 1) & ~(std::uintptr_t{kAlign} - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    if (const std::size_t tail = start + mapped - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
#ifdef MADV_HUGEPAGE
    // Only a wish: where huge pages are off, the block works all the same.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void unmapBlockMemory(void* memory, std::size_t bytes) {
    munmap(memory, bytes);
}

} // namespace limvar
