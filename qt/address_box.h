// The address box: a line edit that holds a text of any length whole and
// shows at most kBoxChars of it. A longer text is shown by its start and a
// "…", cannot be edited in place, and is what copying, "Копировать", ">>",
// "Добавить" and "Фильтр" use, whole.
#pragma once

#include <QLineEdit>

class AddressBox : public QLineEdit {
    Q_OBJECT
public:
    explicit AddressBox(QWidget* parent = nullptr);

    // The whole text.
    QString address() const { return shortened_ ? whole_ : text(); }
    void setAddress(const QString& text);
    // Whether the box shows only the start of its text.
    bool shortened() const { return shortened_; }

    // The selected part of the whole text to the clipboard: a selection that
    // reaches the "…" takes the rest of the text; no selection leaves the
    // clipboard as it is.
    void copySelection();
    // The clipboard's text in place of the selection, or at the cursor; a
    // shortened box takes nothing.
    void pasteAtCursor();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString whole_;
    bool shortened_ = false;
    bool setting_ = false;
};
