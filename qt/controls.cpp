/*
 * Ties Qt widgets to the form's controls: clicks and menu triggers call Click(), and the edit's
 * text and clipboard calls go to AddressBox.
 */
#include "qt/controls.h"

#include "qt/qt_text.h"

#include <algorithm>

QtButton::QtButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

QtMenuItem::QtMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
    connect(this, &QAction::triggered, this, [this] { Click(); });
}

QtEdit::QtEdit(QWidget* parent) : AddressBox(parent) {}

void QtEdit::SetText(std::u16string_view text) {
    setAddress(qtText(text));
}

void QtEdit::SetSelStart(std::size_t position) {
    // Clamped to the shown text's length, so a position past it puts the cursor at the end.
    setCursorPosition(static_cast<int>(std::min<std::size_t>(position, text().size())));
}
