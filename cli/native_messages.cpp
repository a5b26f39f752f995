/*
 * Reads and writes the frames of native messaging. readNativeMessage takes the 4-byte length
 * through readFully, then reads the message's bytes. Over the bound, it instead reads and drops
 * them in 64 KiB pieces, so the next read begins at the next frame. framedMessage writes the
 * length in the same byte order.
 */
#include "cli/native_messages.h"

#include <algorithm>
#include <stdexcept>

namespace limvar {

namespace {

// Reads n bytes into buffer (all of them unless the input ends first); how
// many it read.
std::size_t readFully(const ReadInput& read, char* buffer, std::size_t n) {
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so the loop keeps reading until n bytes have
    // come or a read returns 0.
    while (got < n) {
        const std::size_t more = read(buffer + got, n - got);
        if (more == 0)
            break;
        got += more;
    }
    return got;
}

[[noreturn]] void cutShort() {
    throw std::runtime_error("Сообщение браузера оборвано на середине");
}

} // namespace

NativeMessage readNativeMessage(const ReadInput& read, std::uint32_t bound) {
    unsigned char header[4];
    const std::size_t got = readFully(read, reinterpret_cast<char*>(header), sizeof header);
    // No header byte at all means the input ended cleanly between messages. One to three bytes
    // means it ended inside a length.
    if (got == 0)
        return {};
    if (got < sizeof header)
        cutShort();
    NativeMessage message;
    // The header is little-endian. Bytes 10 00 00 00 give 16, and bytes 00 00 10 00 give
    // 1,048,576.
    message.length = std::uint64_t{header[0]} | std::uint64_t{header[1]} << 8 |
                     std::uint64_t{header[2]} << 16 | std::uint64_t{header[3]} << 24;
    // The oversized message is dropped rather than left unread, so the following message stays in
    // step. Memory stays at the 64 KiB buffer whatever the length.
    if (message.length > bound) {
        message.kind = NativeMessage::Kind::TooLarge;
        char dropped[64 * 1024];
        for (std::uint64_t left = message.length; left > 0;) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof dropped));
            if (readFully(read, dropped, n) < n)
                cutShort();
            left -= n;
        }
        return message;
    }
    message.kind = NativeMessage::Kind::Message;
    // Here length is at most bound, so the cast to size_t cannot lose bits.
    message.bytes.resize(static_cast<std::size_t>(message.length));
    if (readFully(read, message.bytes.data(), message.bytes.size()) < message.bytes.size())
        cutShort();
    return message;
}

std::string framedMessage(std::string_view json) {
    const auto n = static_cast<std::uint32_t>(json.size());
    std::string out;
    out.reserve(4 + json.size());
    // The lowest byte goes first. For example, a length of 300 goes out as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((n >> shift) & 0xFF);
    out += json;
    return out;
}

} // namespace limvar
