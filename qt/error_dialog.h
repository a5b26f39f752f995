// The error box: a message box titled "Лимварь" with an error icon and OK.
// Tests swap the box for a recorder so that nothing ever waits on a dialog.
#pragma once

#include <QString>
#include <functional>

using ErrorSink = std::function<void(const QString& shownText)>;

// Replaces the message box; an empty sink restores it.
void setErrorSink(ErrorSink sink);

void showErrorBox(const QString& text);
