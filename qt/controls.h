// The Qt face's plain controls: a push button, a menu item and the address
// box, each a Qt widget that is also the form's control.
#pragma once

#include "form/controls.h"
#include "qt/address_box.h"

#include <QAction>
#include <QPushButton>

class QtButton : public QPushButton, public TButton {
    Q_OBJECT
public:
    QtButton(const QString& caption, QWidget* parent);
};

class QtMenuItem : public QAction, public TMenuItem {
    Q_OBJECT
public:
    QtMenuItem(const QString& caption, QObject* parent);
};

// The address box: Text() is the whole text, also when the box shows only
// its start.
class QtEdit : public AddressBox, public TEdit {
    Q_OBJECT
public:
    explicit QtEdit(QWidget* parent);

    std::u16string Text() const override { return address().toStdU16String(); }
    void SetText(std::u16string_view text) override;
    void Clear() override { clear(); }
    void SelectAll() override { selectAll(); }
    void SetSelStart(std::size_t position) override;
    void CopyToClipboard() override { copySelection(); }
    void PasteFromClipboard() override { pasteAtCursor(); }
};
