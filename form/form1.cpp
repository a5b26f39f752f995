#include "form/form1.h"

#include "form/date_greeting.h"
#include "form/link_commands.h"
#include "links/codepage.h"
#include "platform/system/error_text.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(const TForm1Controls& c, std::string arguments)
    : Window(&c.Window), Button2(&c.Button2), Button3(&c.Button3), Edit1(&c.Edit1),
      Button4(&c.Button4), Button1(&c.Button1), Button5(&c.Button5), Button6(&c.Button6),
      Button7(&c.Button7), Label1(&c.Label1), ListBox1(&c.ListBox1), Label2(&c.Label2),
      Button8(&c.Button8), Button9(&c.Button9), N2(&c.N2), N3(&c.N3), N4(&c.N4), N6(&c.N6),
      N7(&c.N7), N8(&c.N8), ZELT1(&c.ZELT1), N10(&c.N10), N12(&c.N12), N13(&c.N13),
      Label3(&c.Label3), arguments_(std::move(arguments)) {
    Form1 = this;
    bindEvents();
    FormCreate();
}

TForm1::~TForm1() {
    // The controls may outlive the form; their events no longer reach it.
    for (TClickable* c : std::initializer_list<TClickable*>{
             Button1, Button2, Button3,  Button4, Button5, Button6, Button7,
             Button8, Button9, ListBox1, Label3,  N2,      N3,      N4,
             N6,      N7,      N8,       ZELT1,   N10,     N12,     N13})
        c->OnClick = nullptr;
    ListBox1->OnDblClick = nullptr;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::bindEvents() {
    auto bind = [this](TClickable* control, void (TForm1::*handler)()) {
        control->OnClick = [this, handler] { runHandler([&] { (this->*handler)(); }); };
    };
    bind(Button1, &TForm1::Button1Click);
    bind(Button2, &TForm1::Button2Click);
    bind(Button3, &TForm1::Button3Click);
    bind(Button4, &TForm1::Button4Click);
    bind(Button5, &TForm1::Button5Click);
    bind(Button6, &TForm1::Button6Click);
    bind(Button7, &TForm1::Button7Click);
    bind(Button8, &TForm1::Button8Click);
    bind(Button9, &TForm1::Button9Click);
    bind(ListBox1, &TForm1::ListBox1Click);
    ListBox1->OnDblClick = [this] { runHandler([&] { ListBox1DblClick(); }); };
    bind(Label3, &TForm1::Label3Click);
    // "ЗоМоГо" and "Zoruzavezer" share the handlers of their neighbours.
    bind(N3, &TForm1::N3Click);
    bind(N4, &TForm1::N5Click);
    bind(N6, &TForm1::N6Click);
    bind(N8, &TForm1::N7Click);
    bind(N7, &TForm1::N7Click);
    bind(N2, &TForm1::N2Click);
    bind(ZELT1, &TForm1::ZELT1Click);
    bind(N10, &TForm1::N10Click);
    bind(N12, &TForm1::N12Click);
    bind(N13, &TForm1::N13Click);
}

void TForm1::showError(const std::exception& error) {
    Window->ShowErrorBox(errorBoxText(limvar::utf8ToUtf16(error.what())));
}

void TForm1::FormCreate() {
    runHandler([] { ShowDateGreeting(); });
    if (arguments_.find("/1") != std::string::npos)
        return;
    runHandler([] { LoadLinkList(); });
}

void TForm1::Button2Click() {
    Window->Close();
}
