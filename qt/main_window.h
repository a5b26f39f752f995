// The Qt face of the main window: every control as a Qt widget, placed and
// styled, the menu, the keys; the form's logic (TForm1) runs over them.
#pragma once

#include "form/controls.h"
#include "form/face_roster.h"
#include "form/form1.h"
#include "qt/accel_label.h"
#include "qt/controls.h"
#include "qt/list_box.h"

#include <QMainWindow>
#include <memory>
#include <string>

class QMenu;

using QtControls = FaceRoster<QtListBox, QtEdit, AccelLabel, QtButton, QtMenuItem>;

// The controls are built from the layout and kept by their identifiers
// (get<ControlId::ListBox1>()); the menu bar and its two menus under their
// design names.
class QtForm1 : public QMainWindow, public TWindow, public QtControls {
    Q_OBJECT
public:
    // arguments: the command line after the program's own path.
    explicit QtForm1(std::string arguments = {}, QWidget* parent = nullptr);
    ~QtForm1() override;

    // Centres the window on its screen and shows it with the focus on
    // "Закрыть".
    void showCentred();

    TForm1& logic() { return *form_; }

    void SetCaption(std::u16string_view caption) override;
    void Close() override;
    void Beep() override;
    void ShowErrorBox(std::u16string_view text) override;

    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N5;
    QMenu* N9;

private:
    void createControls();
    QWidget* createControl(const layout::Control& control, QWidget* client);
    void createMenu();
    void bindKeys();

    std::unique_ptr<TForm1> form_;
};
