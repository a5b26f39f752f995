// SIGTERM (at logout), SIGHUP (the terminal closed) and SIGINT (Ctrl+C) end
// the program between two commands, never inside one: a command under way
// writes to its end, then the event loop quits and the program ends as it
// does when its window closes.
#pragma once

// Installs the handlers; call once the application object exists.
void endBetweenCommandsOnSignals();

// True once one of those signals came: for code that runs commands one
// after another without the event loop in between.
bool endSignalCame();
