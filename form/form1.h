// The main window's logic: every control under its design name, and the
// event handlers bound to them. The face that builds the controls hands them
// over; the link and address routines reach them through Form1.
#pragma once

#include "form/controls.h"
#include "platform/files/file_access.h"

#include <exception>
#include <optional>
#include <string>

// The controls a face builds for the form, by their names in the window.
struct TForm1Controls {
    TWindow& Window;
    TListBox& ListBox1;
    TEdit& Edit1;
    TLabel& Label1; // the status line
    TLabel& Label2; // the count
    TLabel& Label3; // the address label
    TButton& Button1;
    TButton& Button2;
    TButton& Button3;
    TButton& Button4;
    TButton& Button5;
    TButton& Button6;
    TButton& Button7;
    TButton& Button8;
    TButton& Button9;
    TMenuItem& N2;
    TMenuItem& N3;
    TMenuItem& N4;
    TMenuItem& N6;
    TMenuItem& N7;
    TMenuItem& N8;
    TMenuItem& ZELT1;
    TMenuItem& N10;
    TMenuItem& N12;
    TMenuItem& N13;
};

class TForm1 {
public:
    // Binds every control's events to its handler, then runs FormCreate.
    // arguments: the command line after the program's own path.
    explicit TForm1(const TForm1Controls& controls, std::string arguments = {});
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    TWindow* Window;
    TButton* Button2;
    TButton* Button3;
    TEdit* Edit1;
    TButton* Button4;
    TButton* Button1;
    TButton* Button5;
    TButton* Button6;
    TButton* Button7;
    TLabel* Label1;
    TListBox* ListBox1;
    TLabel* Label2;
    TButton* Button8;
    TButton* Button9;
    TMenuItem* N2;
    TMenuItem* N3;
    TMenuItem* N4;
    TMenuItem* N6;
    TMenuItem* N7;
    TMenuItem* N8;
    TMenuItem* ZELT1;
    TMenuItem* N10;
    TMenuItem* N12;
    TMenuItem* N13;
    TLabel* Label3;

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
    void bindEvents();
    void showError(const std::exception& error);

    std::string arguments_;
};

// The one main window; set from the moment it is built.
extern TForm1* Form1;
