// SIGTERM (at logout), SIGHUP (the terminal closed) and SIGINT (Ctrl+C) end
// the program between two commands, never inside one: the handlers only note
// that a signal came and wake whoever waits, so a command under way writes
// to its end first. On Windows the console's events stand for them: Ctrl+C,
// Ctrl+Break, the console closed, logoff and shutdown.
#pragma once

namespace limvar {

// Installs the handlers (once). Returns a descriptor that becomes readable
// when one of the signals comes, for an event loop to wait on; -1 on
// Windows, whose window is ended by messages that its event loop takes
// between commands already, and whose console programs ask endSignalCame.
int catchEndSignals();

// Empties the descriptor catchEndSignals returned, once it was readable.
void drainEndSignals();

// True once one of those signals came: for code that runs commands one
// after another without an event loop in between.
bool endSignalCame();

} // namespace limvar
