// The main window's logic: every control under its design name, and the
// event handlers bound to them. The face that builds the controls hands them
// over; the link and address routines reach them through Form1.
#pragma once

#include "form/controls.h"
#include "form/layout.h"
#include "platform/files/file_access.h"

#include <exception>
#include <optional>
#include <string>

// The controls a face builds for the form, by their identifiers in the
// layout: each control of layout::kControls as its kind's interface, each
// item of layout::kMenuItems.
struct TForm1Controls {
    TWindow& Window;
    layout::ById<layout::ControlId, TControl*> controls;
    layout::ById<layout::MenuItemId, TMenuItem*> menuItems;
};

class TForm1 {
public:
    // Keeps every control under its design name and binds its events to its
    // handler (form/form1_controls.cpp), then runs FormCreate.
    // arguments: the command line after the program's own path.
    explicit TForm1(const TForm1Controls& controls, std::string arguments = {});
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The controls under their design names, as the face built them.
    TWindow* Window = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TEdit* Edit1 = nullptr;
    TButton* Button4 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button5 = nullptr;
    TButton* Button6 = nullptr;
    TButton* Button7 = nullptr;
    TLabel* Label1 = nullptr;
    TListBox* ListBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TButton* Button8 = nullptr;
    TButton* Button9 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* N4 = nullptr;
    TMenuItem* N6 = nullptr;
    TMenuItem* N7 = nullptr;
    TMenuItem* N8 = nullptr;
    TMenuItem* ZELT1 = nullptr;
    TMenuItem* N10 = nullptr;
    TMenuItem* N12 = nullptr;
    TMenuItem* N13 = nullptr;
    TLabel* Label3 = nullptr;

    // The state of the list file ListBox1 was last filled from; while its
    // rows are the whole file (LinkRows::wholeFile), they are the lines of
    // the file in this state.
    std::optional<limvar::FileStamp> ShownFile;
    // The text (Windows-1251) whose matches ListBox1 shows; nothing while it
    // shows the list file itself.
    std::optional<std::string> ShownFilter;

    // Event handlers, each defined in the file of its command.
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

    void Beep() { Window->Beep(); }

    // Runs a handler; an exception that escapes it is shown in the error
    // box, and the program goes on with the next event.
    template <class F> void runHandler(F&& handler) {
        try {
            handler();
        } catch (const std::exception& error) {
            showError(error);
        }
    }

private:
    void takeControls(const TForm1Controls& controls);
    void releaseControls();
    void showError(const std::exception& error);

    std::string arguments_;
};

// The one main window; set from the moment it is built.
extern TForm1* Form1;
