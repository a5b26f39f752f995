/*
 * Builds the main window with fixed geometry: a fixed-size client widget holding the list, address
 * box, labels and buttons at absolute positions, then the two menus, then the connections, then
 * the start-up work. Every button, list, label and menu handler runs inside runHandler, so an
 * exception from a command becomes an error box and the event loop goes on. Form1 is set at the
 * start of the constructor and cleared by the destructor only while it still points at this
 * window.
 */
#include "app/form1.h"

#include "app/accel_label.h"
#include "app/accessible_names.h"
#include "app/address_box.h"
#include "app/date_greeting.h"
#include "app/error_dialog.h"
#include "app/fitted_font.h"
#include "app/list_box.h"
#include "links/link_commands.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

// Null until a TForm1 is constructed, and null again after that window is destroyed.
TForm1* Form1 = nullptr;

namespace {

// The client area's fixed size in pixels. showCentred later fixes the whole window around it, so
// the window is never resized.
constexpr int kClientWidth = 408;
constexpr int kClientHeight = 320;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                        const QString& hint = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setToolTip(hint);
    // Enter and Space press the focused button; no button is the default.
    b->setAutoDefault(true);
    b->setDefault(false);
    b->setFont(windowFont());
    keepFitted(
        b, [b] { return b->text(); }, 6);
    return b;
}

AccelLabel* makeLabel(QWidget* parent, const char* name, QRect geometry) {
    auto* l = new AccelLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    // This call goes through AccelLabel::setText, so the label's accessible name starts out empty
    // as well.
    l->setText({});
    l->setFont(windowFont());
    return l;
}

} // namespace

TForm1::TForm1(std::string arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(std::move(arguments)) {
    // Set before any control exists, so anything reached through Form1 from createControls,
    // bindEvents or FormCreate sees this window.
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Лимварь"));
    setWindowIconText(QStringLiteral("Лимварь")); // the title where the caption is a greeting
    setWindowIcon(QApplication::windowIcon());
    setFont(windowFont());
    // A single border: system menu and minimise, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Order matters: bindEvents connects to the pointers that createControls and createMenu fill,
    // and FormCreate runs last, once the list and labels exist.
    createControls();
    createMenu();
    bindEvents();
    FormCreate();
}

TForm1::~TForm1() {
    // Clears the global only while it still points here, so destroying another TForm1 leaves the
    // current one reachable.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Button); // clBtnFace
    setCentralWidget(client);

    // One colour, the palette's tooltip background, is read once and used for both the list and
    // the address box.
    const QColor infoBk = palette().color(QPalette::ToolTipBase);

    ListBox1 = new TListBox(client);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 8, 393, 177);
    ListBox1->SetColor(infoBk);
    ListBox1->setFont(windowFont());

    Edit1 = new AddressBox(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 192, 361, 21);
    Edit1->setFont(windowFont());
    QPalette editPalette = Edit1->palette();
    editPalette.setColor(QPalette::Base, infoBk);
    Edit1->setPalette(editPalette);

    Button7 = makeButton(client, "Button7", QStringLiteral(">>"), {368, 189, 33, 25},
                         QStringLiteral("Открыть Ссылку"));
    Button7->setFont(windowFont(13, true));

    Label3 = makeLabel(client, "Label3", {320, 216, 81, 13});
    Label3->setText(QStringLiteral("Мой IP"));
    Label3->setToolTip(QStringLiteral("Мой IP"));
    Label1 = makeLabel(client, "Label1", {13, 224, 292, 25});
    Label1->setFont(windowFont(11, true));
    Label2 = makeLabel(client, "Label2", {320, 232, 73, 17});
    // The count's label and the address's are fitted to the widest caption
    // they show: the longest list, the longest address.
    keepFitted(
        Label2, [] { return QStringLiteral("Ссылок: 50001"); }, 0);
    keepFitted(
        Label3, [] { return QStringLiteral("255.255.255.255"); }, 0);

    Button1 = makeButton(client, "Button1", QStringLiteral("Вставить"), {8, 256, 94, 25},
                         QStringLiteral("Вставить содержимое буфера"));
    Button5 = makeButton(client, "Button5", QStringLiteral("Фильтр"), {108, 256, 94, 25});
    Button4 = makeButton(client, "Button4", QStringLiteral("Копировать"), {210, 256, 94, 25});
    Button9 = makeButton(client, "Button9", QStringLiteral("Сделать BAK"), {312, 256, 94, 25});
    Button3 = makeButton(client, "Button3", QStringLiteral("Добавить"), {8, 288, 94, 25});
    Button6 = makeButton(client, "Button6", QStringLiteral("Показать Все"), {108, 288, 94, 25});
    Button8 = makeButton(client, "Button8", QStringLiteral("Удалить запись"), {210, 288, 94, 25});
    Button2 = makeButton(client, "Button2", QStringLiteral("Закрыть"), {312, 288, 94, 25});

    // The tab order, from "Закрыть" (first) to "Сделать BAK" (last).
    QWidget* order[] = {Button2, Button3, Edit1,    Button4, Button1, Button5,
                        Button6, Button7, ListBox1, Button8, Button9};
    // Chains each widget to the next one: the eleven widgets give ten setTabOrder calls, with i
    // running from 0 to 9.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    setAccessibleNames(*this);
}

void TForm1::createMenu() {
    // menuBar() creates the bar on its first call and returns that same bar afterwards; the main
    // window owns it.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setFont(windowFont());
    N1 = MainMenu1->addMenu(QStringLiteral("Сеть"));
    N1->setObjectName(QStringLiteral("N1"));
    N3 = N1->addAction(QStringLiteral("Тарвика"));
    N4 = N1->addAction(QStringLiteral("ЗоМоГо"));
    N6 = N1->addAction(QStringLiteral("Эльборат"));
    N8 = N1->addAction(QStringLiteral("Zoruzavezer"));
    N7 = N1->addAction(QStringLiteral("Яндекс"));
    N5 = N1->addSeparator();
    N2 = N1->addAction(QStringLiteral("Отключка"));
    N9 = MainMenu1->addMenu(QStringLiteral("Прочее"));
    N9->setObjectName(QStringLiteral("N9"));
    ZELT1 = N9->addAction(QStringLiteral("ZELT"));
    N10 = N9->addAction(QStringLiteral("Извлечь ссылки"));
    N12 = N9->addAction(QStringLiteral("Редактировать"));
    N13 = N9->addAction(QStringLiteral("Вельдочка"));
    const std::pair<QAction*, const char*> names[] = {
        {N2, "N2"}, {N3, "N3"},       {N4, "N4"},   {N5, "N5"},   {N6, "N6"},  {N7, "N7"},
        {N8, "N8"}, {ZELT1, "ZELT1"}, {N10, "N10"}, {N12, "N12"}, {N13, "N13"}};
    for (auto [action, name] : names)
        action->setObjectName(QLatin1String(name));
    // Menus are windows of their own: they take no font from the form.
    N1->setFont(windowFont());
    N9->setFont(windowFont());
}

void TForm1::bindEvents() {
    // Each connection captures the member-function pointer by value and calls it inside
    // runHandler, so an exception from any command ends up in showError.
    auto bind = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { runHandler([&] { (this->*handler)(); }); });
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

    // These are TListBox's own parameterless signals, raised by its mouse and key handlers, not
    // QAbstractItemView's signals that carry an index.
    connect(ListBox1, &TListBox::clicked, this, [this] { runHandler([&] { ListBox1Click(); }); });
    connect(ListBox1, &TListBox::doubleClicked, this,
            [this] { runHandler([&] { ListBox1DblClick(); }); });
    connect(Label3, &AccelLabel::clicked, this, [this] { runHandler([&] { Label3Click(); }); });

    auto bindItem = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this,
                [this, handler] { runHandler([&] { (this->*handler)(); }); });
    };
    bindItem(N3, &TForm1::N3Click);
    // The handlers follow these pairs, not the item names: N4 runs N5Click, and N8 and N7 both run
    // N7Click.
    bindItem(N4, &TForm1::N5Click);
    bindItem(N6, &TForm1::N6Click);
    bindItem(N8, &TForm1::N7Click);
    bindItem(N7, &TForm1::N7Click);
    bindItem(N2, &TForm1::N2Click);
    bindItem(ZELT1, &TForm1::ZELT1Click);
    bindItem(N10, &TForm1::N10Click);
    bindItem(N12, &TForm1::N12Click);
    bindItem(N13, &TForm1::N13Click);

    // Esc without Shift, Ctrl or Alt, anywhere in the window, presses
    // "Закрыть".
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With WindowShortcut, Esc works whichever child has the focus. It clicks Button2, so
    // Button2Click runs through the same runHandler path as a mouse click.
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, Button2, &QPushButton::click);

    // "Мой IP" from the keyboard, outside the tab order.
    auto* localAddress = new QShortcut(QKeySequence(QLatin1String(kLocalAddressKey)), this);
    localAddress->setContext(Qt::WindowShortcut);
    connect(localAddress, &QShortcut::activated, this,
            [this] { runHandler([&] { Label3Click(); }); });
}

void TForm1::FormCreate() {
    // The greeting runs in its own runHandler, so a failure there still lets the list load.
    runHandler([] { ShowDateGreeting(); });
    // Any occurrence of "/1" anywhere in the argument text skips loading the list; the greeting is
    // still shown.
    if (arguments_.find("/1") != std::string::npos)
        return;
    runHandler([] { LoadLinkList(); });
}

void TForm1::showCentred() {
    // adjustSize followed by setFixedSize(sizeHint()) pins the window at its layout's size: the
    // client's fixed 408 by 320 plus the menu bar.
    adjustSize();
    setFixedSize(sizeHint());
    const QRect screen =
        (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // frameGeometry includes the title bar, so centring it centres the whole window, and move
    // places that frame's top left corner.
    QRect frame = frameGeometry();
    frame.moveCenter(screen.center());
    move(frame.topLeft());
    show();
    Button2->setFocus(Qt::OtherFocusReason);
}

void TForm1::Button2Click() {
    // close() goes through the usual close event, so Esc and the title bar's close button end the
    // window in the same way.
    close();
}
