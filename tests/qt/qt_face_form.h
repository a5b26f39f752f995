// The Qt face's real window as the form's tests see it: QtForm1, shown on
// Qt's offscreen platform, its beeps counted.
#pragma once

#include "qt/accel_label.h"
#include "qt/controls.h"
#include "qt/list_box.h"
#include "qt/main_window.h"
#include "tests/support/counted_beeps.h"

#include <memory>
#include <string>

class QtFaceForm : public CountedBeeps<QtForm1> {
public:
    // Builds the window as the program does (FormCreate runs, an error box
    // included) and shows it.
    explicit QtFaceForm(std::string arguments = {});
};
