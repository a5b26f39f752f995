/*
 * Builds the one main window: it sets Form1, takes and binds the face's controls, then runs
 * FormCreate. FormCreate shows the date greeting and loads the list unless the arguments hold
 * "/1".
 */
#include "form/form1.h"

#include "form/date_greeting.h"
#include "form/link_commands.h"
#include "links/codepage.h"
#include "platform/system/error_text.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(const TForm1Controls& c, std::string arguments)
    : Window(&c.Window), arguments_(std::move(arguments)) {
    // This is set before the controls and FormCreate, since the routines FormCreate runs reach the
    // form through Form1.
    Form1 = this;
    takeControls(c);
    FormCreate();
}

TForm1::~TForm1() {
    releaseControls();
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::showError(const std::exception& error) {
    Window->ShowErrorBox(errorBoxText(limvar::utf8ToUtf16(error.what())));
}

void TForm1::FormCreate() {
    // Each step runs in its own handler, so a failing greeting still lets the list load.
    runHandler([] { ShowDateGreeting(); });
    if (arguments_.find("/1") != std::string::npos)
        return;
    runHandler([] { LoadLinkList(); });
}

void TForm1::Button2Click() {
    Window->Close();
}
