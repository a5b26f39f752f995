/*
 * Growth and release of ByteBlock memory for every platform: room() grows only when free space
 * falls short, and grow() copies the used bytes to a fresh mapping before unmapping the old one.
 */
#include "platform/files/byte_block.h"

#include <cstring>
#include <new>
#include <utility>

namespace limvar {

namespace {
constexpr std::size_t kStep = std::size_t{2} << 20;
} // namespace

ByteBlock::~ByteBlock() {
    if (data_)
        unmapBlockMemory(data_, capacity_);
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
    if (this != &other) {
        // Moving the old contents into a local frees this block's memory as the local goes out of
        // scope.
        ByteBlock gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

char* ByteBlock::room(std::size_t n) {
    if (capacity_ - size_ < n)
        grow(size_ + n);
    return data_ + size_;
}

void ByteBlock::append(std::string_view bytes) {
    if (bytes.empty())
        return;
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    commit(bytes.size());
}

void ByteBlock::grow(std::size_t needed) {
    // The first growth maps 2 MiB and later ones double: at capacity 2 MiB, size 1 MiB, room(3
    // MiB) needs 4 MiB, which one doubling gives.
    std::size_t capacity = capacity_ < kStep ? kStep : capacity_ * 2;
    while (capacity < needed)
        capacity *= 2;
    auto* memory = static_cast<char*>(mapBlockMemory(capacity));
    if (!memory)
        throw std::bad_alloc();
    if (size_)
        std::memcpy(memory, data_, size_);
    if (data_)
        unmapBlockMemory(data_, capacity_);
    data_ = memory;
    capacity_ = capacity;
}

} // namespace limvar
