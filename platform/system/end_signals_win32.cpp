#include "platform/system/end_signals.h"

namespace limvar {

int catchEndSignals() {
    return -1;
}

void drainEndSignals() {}

bool endSignalCame() {
    return false;
}

} // namespace limvar
