// A growable block of bytes for the list's lines. Its memory comes from the
// system in 2 MiB steps, is asked to be backed by huge pages where Linux
// offers them, and is not cleared before use: a load touches only the pages
// it fills, and a few hundred page faults fill a list at the limit.
#pragma once

#include <cstddef>
#include <string_view>

namespace limvar {

class ByteBlock {
public:
    ByteBlock() = default;
    ~ByteBlock();
    ByteBlock(ByteBlock&& other) noexcept;
    ByteBlock& operator=(ByteBlock&& other) noexcept;
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view view(std::size_t offset, std::size_t length) const {
        return {data_ + offset, length};
    }

    // Room for n more bytes after the used ones; returns where they go.
    // Nothing counts as used until commit() says so.
    char* room(std::size_t n);
    void commit(std::size_t n) { size_ += n; }
    void append(std::string_view bytes);
    // Forgets the used bytes and keeps the memory.
    void clear() { size_ = 0; }

private:
    void grow(std::size_t needed);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The system's side: memory in multiples of 2 MiB, aligned to 2 MiB where
// the system allows it; null when there is none.
void* mapBlockMemory(std::size_t bytes);
void unmapBlockMemory(void* memory, std::size_t bytes);

} // namespace limvar
