// Starting the toolkit where there may be no display: Qt ends a program it
// cannot connect to a display with an abort and a page of advice; this
// program says so in one line and exits with status 2 instead.
#pragma once

#include <QApplication>
#include <memory>

// The application, or, when no platform plugin can start (no X server, no
// Wayland compositor), a line on standard error and the end of the program
// with status 2. Qt's other messages of the start go on as before.
std::unique_ptr<QApplication> startApplicationOrSayNoDisplay(int& argc, char** argv);
