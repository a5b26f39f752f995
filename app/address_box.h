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

    // Selects everything and puts the whole text on the clipboard; an empty
    // box leaves the clipboard as it is.
    void copyAll();
    // The box becomes the clipboard's text (empty when it holds none).
    void pasteAll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The selected part of the whole text: a selection that reaches the "…"
    // takes the rest of the text.
    void copySelection();
    // The clipboard's text in place of the selection, or at the cursor.
    void pasteAtCursor();

    QString whole_;
    bool shortened_ = false;
    bool setting_ = false;
};
