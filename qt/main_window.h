// The Qt face of the main window: every control as a Qt widget, placed and
// styled, the menu, the keys; the form's logic (TForm1) runs over them.
#pragma once

#include "form/controls.h"
#include "form/form1.h"

#include <QMainWindow>
#include <memory>
#include <string>

class QMenu;
class AccelLabel;
class QtButton;
class QtEdit;
class QtListBox;
class QtMenuItem;

class QtForm1 : public QMainWindow, public TWindow {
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

    QtButton* Button2;
    QtButton* Button3;
    QtEdit* Edit1;
    QtButton* Button4;
    QtButton* Button1;
    QtButton* Button5;
    QtButton* Button6;
    QtButton* Button7;
    AccelLabel* Label1;
    QtListBox* ListBox1;
    AccelLabel* Label2;
    QtButton* Button8;
    QtButton* Button9;
    QMenuBar* MainMenu1;
    QMenu* N1;
    QtMenuItem* N2;
    QtMenuItem* N3;
    QtMenuItem* N4;
    QtMenuItem* N6;
    QtMenuItem* N7;
    QAction* N5;
    QtMenuItem* N8;
    QMenu* N9;
    QtMenuItem* ZELT1;
    QtMenuItem* N10;
    QtMenuItem* N12;
    QtMenuItem* N13;
    AccelLabel* Label3;

private:
    void createControls();
    void createMenu();
    void bindKeys();

    std::unique_ptr<TForm1> form_;
};
