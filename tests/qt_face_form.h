// The Qt face's real window as the form's tests see it: QtForm1, shown on
// Qt's offscreen platform, with its controls under their design names.
#pragma once

#include "qt/accel_label.h"
#include "qt/controls.h"
#include "qt/list_box.h"
#include "qt/main_window.h"

#include <memory>
#include <string>

class QtFaceForm {
public:
    // Builds the window as the program does (FormCreate runs, an error box
    // included) and shows it.
    explicit QtFaceForm(std::string arguments = {});

    TForm1& logic() { return window->logic(); }

    std::unique_ptr<QtForm1> window;
    QtListBox& ListBox1;
    QtEdit& Edit1;
    AccelLabel &Label1, &Label2, &Label3;
    QtButton &Button1, &Button2, &Button3, &Button4, &Button5, &Button6, &Button7, &Button8,
        &Button9;
    QtMenuItem &N2, &N3, &N4, &N6, &N7, &N8, &ZELT1, &N10, &N12, &N13;
};
