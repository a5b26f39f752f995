// The Qt face's plain controls: a push button, a menu item and the address
// box, each a Qt widget that is also the form's control.
#pragma once

#include "form/controls.h"

#include <QAction>
#include <QLineEdit>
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

class QtEdit : public QLineEdit, public TEdit {
    Q_OBJECT
public:
    explicit QtEdit(QWidget* parent);

    std::u16string Text() const override { return text().toStdU16String(); }
    void SetText(std::u16string_view text) override;
    void Clear() override { clear(); }
    void SelectAll() override { selectAll(); }
    void CopyToClipboard() override { copy(); }
    void PasteFromClipboard() override { paste(); }
};
