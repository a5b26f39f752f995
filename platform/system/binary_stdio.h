// The standard input and output as bytes: on Windows the C run time turns
// CR LF into LF and stops at a Ctrl-Z on a stream in text mode, which would
// break a stream of framed messages.
#pragma once

namespace limvar {

// Puts stdin and stdout into binary mode (nothing to do on POSIX).
void useBinaryStandardStreams();

} // namespace limvar
