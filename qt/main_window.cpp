#include "qt/main_window.h"

#include "form/texts.h"
#include "platform/beep.h"
#include "qt/accel_label.h"
#include "qt/accessible_names.h"
#include "qt/controls.h"
#include "qt/error_dialog.h"
#include "qt/fitted_font.h"
#include "qt/list_box.h"
#include "qt/qt_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

namespace {

constexpr int kClientWidth = 408;
constexpr int kClientHeight = 320;

QtButton* makeButton(QWidget* parent, const char* name, texts::Text caption, QRect geometry,
                     texts::Text hint = {}) {
    auto* b = new QtButton(qtText(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    b->setToolTip(qtText(hint));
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
    l->setText({});
    l->setFont(windowFont());
    return l;
}

} // namespace

QtForm1::QtForm1(std::string arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(qtText(texts::kTitle));
    setWindowIconText(qtText(texts::kTitle)); // the title where the caption is a greeting
    setWindowIcon(QApplication::windowIcon());
    setFont(windowFont());
    // A single border: system menu and minimise, no maximise, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    createControls();
    createMenu();
    bindKeys();
    form_ = std::make_unique<TForm1>(
        TForm1Controls{*this,    *ListBox1, *Edit1,   *Label1,  *Label2,  *Label3,  *Button1,
                       *Button2, *Button3,  *Button4, *Button5, *Button6, *Button7, *Button8,
                       *Button9, *N2,       *N3,      *N4,      *N6,      *N7,      *N8,
                       *ZELT1,   *N10,      *N12,     *N13},
        std::move(arguments));
}

// The form goes first: its controls' events stop reaching it.
QtForm1::~QtForm1() = default;

void QtForm1::SetCaption(std::u16string_view caption) {
    setWindowTitle(qtText(caption));
}

void QtForm1::Close() {
    close();
}

void QtForm1::Beep() {
    limvar::beep();
}

void QtForm1::ShowErrorBox(std::u16string_view text) {
    showErrorBox(qtText(text));
}

void QtForm1::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Button); // clBtnFace
    setCentralWidget(client);

    const QColor infoBk = palette().color(QPalette::ToolTipBase);

    ListBox1 = new QtListBox(client);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 8, 393, 177);
    ListBox1->setBackground(infoBk);
    ListBox1->setFont(windowFont());

    Edit1 = new QtEdit(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 192, 361, 21);
    Edit1->setFont(windowFont());
    QPalette editPalette = Edit1->palette();
    editPalette.setColor(QPalette::Base, infoBk);
    Edit1->setPalette(editPalette);

    Button7 = makeButton(client, "Button7", texts::kOpen, {368, 189, 33, 25}, texts::kOpenHint);
    Button7->setFont(windowFont(13, true));

    Label3 = makeLabel(client, "Label3", {320, 216, 81, 13});
    Label3->setText(qtText(texts::kMyIp));
    Label3->setToolTip(qtText(texts::kMyIp));
    Label1 = makeLabel(client, "Label1", {13, 224, 292, 25});
    Label1->setFont(windowFont(11, true));
    Label2 = makeLabel(client, "Label2", {320, 232, 73, 17});
    // The count's label and the address's are fitted to the widest caption
    // they show: the longest list, the longest address.
    keepFitted(
        Label2, [] { return QStringLiteral("Ссылок: 50001"); }, 0);
    keepFitted(
        Label3, [] { return QStringLiteral("255.255.255.255"); }, 0);

    Button1 = makeButton(client, "Button1", texts::kInsert, {8, 256, 94, 25}, texts::kInsertHint);
    Button5 = makeButton(client, "Button5", texts::kFilter, {108, 256, 94, 25});
    Button4 = makeButton(client, "Button4", texts::kCopy, {210, 256, 94, 25});
    Button9 = makeButton(client, "Button9", texts::kMakeBak, {312, 256, 94, 25});
    Button3 = makeButton(client, "Button3", texts::kAdd, {8, 288, 94, 25});
    Button6 = makeButton(client, "Button6", texts::kShowAll, {108, 288, 94, 25});
    Button8 = makeButton(client, "Button8", texts::kDelete, {210, 288, 94, 25});
    Button2 = makeButton(client, "Button2", texts::kClose, {312, 288, 94, 25});

    // The tab order, from "Закрыть" (first) to "Сделать BAK" (last).
    QWidget* order[] = {Button2, Button3, Edit1,    Button4, Button1, Button5,
                        Button6, Button7, ListBox1, Button8, Button9};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    setAccessibleNames(*this);
}

void QtForm1::createMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setFont(windowFont());
    auto item = [this](QMenu* menu, const char* name, texts::Text caption) {
        auto* action = new QtMenuItem(qtText(caption), menu);
        action->setObjectName(QLatin1String(name));
        menu->addAction(action);
        return action;
    };
    N1 = MainMenu1->addMenu(qtText(texts::kNetMenu));
    N1->setObjectName(QStringLiteral("N1"));
    N3 = item(N1, "N3", texts::kTarvika);
    N4 = item(N1, "N4", texts::kZomogo);
    N6 = item(N1, "N6", texts::kElborat);
    N8 = item(N1, "N8", texts::kZoruzavezer);
    N7 = item(N1, "N7", texts::kYandex);
    N5 = N1->addSeparator();
    N5->setObjectName(QStringLiteral("N5"));
    N2 = item(N1, "N2", texts::kHangUp);
    N9 = MainMenu1->addMenu(qtText(texts::kOtherMenu));
    N9->setObjectName(QStringLiteral("N9"));
    ZELT1 = item(N9, "ZELT1", texts::kZelt);
    N10 = item(N9, "N10", texts::kExtractLinks);
    N12 = item(N9, "N12", texts::kEdit);
    N13 = item(N9, "N13", texts::kWelda);
    // Menus are windows of their own: they take no font from the form.
    N1->setFont(windowFont());
    N9->setFont(windowFont());
}

void QtForm1::bindKeys() {
    // Esc without Shift, Ctrl or Alt, anywhere in the window, presses
    // "Закрыть".
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, Button2, &QPushButton::click);

    // "Мой IP" from the keyboard, outside the tab order.
    auto* localAddress = new QShortcut(QKeySequence(QLatin1String(kLocalAddressKey)), this);
    localAddress->setContext(Qt::WindowShortcut);
    connect(localAddress, &QShortcut::activated, this, [this] { Label3->Click(); });
}

void QtForm1::showCentred() {
    adjustSize();
    setFixedSize(sizeHint());
    const QRect screen =
        (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(screen.center());
    move(frame.topLeft());
    show();
    Button2->setFocus(Qt::OtherFocusReason);
}
