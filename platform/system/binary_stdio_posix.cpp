/*
 * POSIX streams have no text mode, so there is nothing to switch.
 */
#include "platform/system/binary_stdio.h"

namespace limvar {

void useBinaryStandardStreams() {}

} // namespace limvar
