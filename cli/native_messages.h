// The browsers' native messaging framing, as a host reads and writes it on
// its standard input and output: each message is a 4-byte length in
// little-endian byte order, then that many bytes of UTF-8 JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace limvar {

// The most a request may hold: the browsers send up to 4 GiB, the host takes
// no more than this and drops the rest unread into memory.
inline constexpr std::uint32_t kMaxRequestBytes = 1024 * 1024;
// The most an answer may hold: the browsers take no more than 1 MiB from a
// host, and a message over it ends the connection.
inline constexpr std::size_t kMaxAnswerBytes = 1000 * 1000;

struct NativeMessage {
    enum class Kind {
        Message,  // bytes holds the message
        TooLarge, // over the bound: length bytes were read and dropped
        End,      // the input ended where a message would begin
    };
    Kind kind = Kind::End;
    std::string bytes;
    std::uint64_t length = 0;
};

// Reads up to n bytes; fewer is no end, 0 is the end of the input.
using ReadInput = std::function<std::size_t(char* buffer, std::size_t n)>;

// The next message from read, with the bytes of one message coming in reads
// of any size. Throws std::runtime_error when the input ends inside a
// message (its length or its bytes): nothing can be answered then.
NativeMessage readNativeMessage(const ReadInput& read, std::uint32_t bound = kMaxRequestBytes);

// The message as it goes out: its length, then its bytes.
std::string framedMessage(std::string_view json);

} // namespace limvar
