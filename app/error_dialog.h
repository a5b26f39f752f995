// The one place that shows an error that escaped a handler: a message box
// titled "Лимварь" with an error icon and OK. Tests swap the box for a
// recorder so that nothing ever waits on a dialog.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QMessageBox;

// The box's text: a full stop is added when the text is not empty and its
// last character's code is greater than that of ".".
QString errorDialogText(const QString& message);

using ErrorSink = std::function<void(const QString& shownText)>;

// Replaces the message box; an empty sink restores it.
void setErrorSink(ErrorSink sink);

// The box showError shows (not yet shown): the text as plain text, the box
// wide enough for its title whatever its text.
std::unique_ptr<QMessageBox> errorBox(const QString& text);

void showError(const std::exception& error);

// Runs a handler; an exception that escapes it is shown, and the program
// goes on with the next event.
template <class F> void runHandler(F&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showError(error);
    }
}
