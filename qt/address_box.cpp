/*
 * Keeps an address of any length in a line edit while showing at most kBoxChars of it. setAddress
 * chooses between the plain view and the shortened, read-only view and keeps the whole text in
 * whole_. setting_ marks its own setText, so the textChanged handler drops the shortened view only
 * on other changes. Copy and paste, from the keys or the context menu, go through copySelection
 * and pasteAtCursor, which work on the whole text.
 */
#include "qt/address_box.h"

#include "qt/shown_text.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <limits>
#include <memory>

AddressBox::AddressBox(QWidget* parent) : QLineEdit(parent) {
    // A line of any length fits whole (the default stops at 32,767).
    setMaxLength(std::numeric_limits<int>::max());
    // Any other change of the text (clear(), setText()) ends the shortened view.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (setting_ || !shortened_)
            return;
        shortened_ = false;
        whole_.clear();
        setReadOnly(false);
    });
}

void AddressBox::setAddress(const QString& text) {
    // Must be on before setText: otherwise the textChanged handler would see shortened_ and clear
    // the whole_ just stored.
    setting_ = true;
    shortened_ = text.size() > kBoxChars;
    whole_ = shortened_ ? text : QString();
    setReadOnly(shortened_);
    setText(shortened_ ? text.left(kBoxChars) + u'…' : text);
    setting_ = false;
}

void AddressBox::copySelection() {
    if (!shortened_) {
        copy();
        return;
    }
    if (!hasSelectedText())
        return;
    const int start = selectionStart();
    const int end = selectionEnd();
    // A selection that reaches the end of the shown text includes the "…", so it takes the rest of
    // whole_. For "abcdefg" shown as "abc…", selecting "c…" gives start 2 and end 4, which is at
    // least the size 4, so "cdefg" is copied.
    QGuiApplication::clipboard()->setText(end >= text().size() ? whole_.mid(start)
                                                               : whole_.mid(start, end - start));
}

void AddressBox::pasteAtCursor() {
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    // A result that still fits is left to QLineEdit's own paste. A longer one is rebuilt around
    // the selection and goes through setAddress, which shortens it and makes the box read-only.
    if (text().size() - (end - start) + clip.size() <= kBoxChars) {
        paste();
        return;
    }
    setAddress(text().left(start) + clip + text().mid(end));
}

void AddressBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteAtCursor();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AddressBox::contextMenuEvent(QContextMenuEvent* event) {
    // The standard menu's "Copy" and "Paste", known by their captions, do
    // what the keys do.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        const QString caption = action->text().section(u'\t', 0, 0);
        void (AddressBox::*instead)() = nullptr;
        if (caption == QLineEdit::tr("&Copy"))
            instead = &AddressBox::copySelection;
        else if (caption == QLineEdit::tr("&Paste"))
            instead = &AddressBox::pasteAtCursor;
        if (!instead)
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, instead);
    }
    menu->exec(event->globalPos());
}
