// The end signals (platform/system/end_signals.h) in the Qt event loop: when one
// comes, the loop quits after the command under way, and the program ends
// as it does when its window closes.
#pragma once

// Installs the handlers; call once the application object exists.
void endBetweenCommandsOnSignals();
