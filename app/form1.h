// The main window: every control, the menu, and the event handlers bound to
// them. The link and address routines reach the controls through Form1.
#pragma once

#include <QMainWindow>
#include <string>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class AccelLabel;
class AddressBox;
class TListBox;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line after the program's own path.
    explicit TForm1(std::string arguments = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Centres the window on its screen and shows it with the focus on
    // "Закрыть".
    void showCentred();

    QPushButton* Button2;
    QPushButton* Button3;
    AddressBox* Edit1;
    QPushButton* Button4;
    QPushButton* Button1;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    AccelLabel* Label1;
    TListBox* ListBox1;
    AccelLabel* Label2;
    QPushButton* Button8;
    QPushButton* Button9;
    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N6;
    QAction* N7;
    QAction* N5;
    QAction* N8;
    QMenu* N9;
    QAction* ZELT1;
    QAction* N10;
    QAction* N12;
    QAction* N13;
    AccelLabel* Label3;

    // Event handlers, each defined in the room its command belongs to.
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void ListBox1Click();
    void ListBox1DblClick();
    void Label3Click();
    void N2Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void ZELT1Click();
    void N10Click();
    void N12Click();
    void N13Click();

private:
    void createControls();
    void createMenu();
    void bindEvents();

    std::string arguments_;
};

// The one main window; set from the moment it is allocated.
extern TForm1* Form1;
