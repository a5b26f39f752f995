// The window's font on every control, whatever font a platform theme or a
// settings change gives the application, and captions narrowed until they
// fit their control.
#pragma once

#include <QFont>
#include <QString>
#include <functional>

class QWidget;

// "MS Sans Serif" at the given pixel height (the system's sans where it is
// missing), with every attribute set, so that no application or theme font
// fills any of them in.
QFont windowFont(int pixels = 11, bool bold = false);

// Narrows the widget's font, keeping its family and height, until the text
// fits in room pixels: fonts that stand in for "MS Sans Serif" are often
// wider than it. It starts from the full width each time, so fitting again
// changes nothing.
void fitFont(QWidget* widget, const QString& text, int room);

// Fits the widget's caption now, and again whenever its font, the
// application's font or the style changes. widest gives the text that must
// fit; margin is what the control's frame takes of its width.
void keepFitted(QWidget* widget, std::function<QString()> widest, int margin);
