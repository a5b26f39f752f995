// The end signals (platform/system/end_signals.h) in the Qt event loop: when one
// comes, the loop quits after the command under way, and the program ends
// as it does when its window closes. One that comes before the loop runs
// (while the start-up error box is open) closes the box and ends the
// program before its window is shown.
#pragma once

// Installs the handlers; call once the application object exists.
void endBetweenCommandsOnSignals();

// Whether an end signal came before the event loop ran: then the program
// ends instead of entering it.
bool endSignalledBeforeTheLoop();
