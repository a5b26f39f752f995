// The error box: a message box titled "Лимварь" with an error icon and OK.
// Tests swap the box for a recorder so that nothing ever waits on a dialog.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMessageBox;

using ErrorSink = std::function<void(const QString& shownText)>;

// Replaces the message box; an empty sink restores it.
void setErrorSink(ErrorSink sink);

// The box showErrorBox shows (not yet shown): the text as plain text.
std::unique_ptr<QMessageBox> errorBox(const QString& text);

void showErrorBox(const QString& text);
