/*
 * Block memory reserved and committed by one VirtualAlloc; MEM_RELEASE frees it whole, needing no
 * size.
 */
#include "platform/files/byte_block.h"

#include <windows.h>

namespace limvar {

void* mapBlockMemory(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmapBlockMemory(void* memory, std::size_t) {
    VirtualFree(memory, 0, MEM_RELEASE);
}

} // namespace limvar
