#include "qt/main_window.h"

#include "form/layout.h"
#include "form/texts.h"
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

using enum layout::ControlId;

// Gives a control its name, place, size, font, caption and hint from the
// layout; a button's caption is kept fitted inside its frame.
void place(QWidget* w, const layout::Control& c) {
    w->setObjectName(QLatin1String(c.name.data(), static_cast<qsizetype>(c.name.size())));
    w->setGeometry(c.left, c.top, c.width, c.height);
    w->setFont(windowFont(c.font.height, c.font.bold));
    w->setToolTip(qtText(c.hint));
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->setText(qtText(c.caption));
        // Enter and Space press the focused button; no button is the default.
        b->setAutoDefault(true);
        b->setDefault(false);
        keepFitted(
            b, [b] { return b->text(); }, 6);
    } else if (auto* l = qobject_cast<AccelLabel*>(w)) {
        l->setText(qtText(c.caption));
    }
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
    form_ = std::make_unique<TForm1>(forForm(*this), std::move(arguments));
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
    QApplication::beep();
}

void QtForm1::ShowErrorBox(std::u16string_view text) {
    showErrorBox(qtText(text));
}

void QtForm1::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(layout::kClientWidth, layout::kClientHeight);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Button); // clBtnFace
    setCentralWidget(client);

    QWidget* tabStops[layout::kTabStops] = {};
    for (const layout::Control& c : layout::kControls) {
        QWidget* w = createControl(c, client);
        place(w, c);
        if (c.tabOrder >= 0)
            tabStops[c.tabOrder] = w;
    }
    // The count's label and the address's are fitted to the widest caption
    // they show: the longest list, the longest address.
    keepFitted(
        &get<Label2>(), [] { return QStringLiteral("Ссылок: 50001"); }, 0);
    keepFitted(
        &get<Label3>(), [] { return QStringLiteral("255.255.255.255"); }, 0);

    // The tab order, from "Закрыть" (first) to "Сделать BAK" (last).
    for (int i = 0; i + 1 < layout::kTabStops; ++i)
        setTabOrder(tabStops[i], tabStops[i + 1]);
    setAccessibleNames(*this);
}

// The list and the address box on clInfoBk.
QWidget* QtForm1::createControl(const layout::Control& c, QWidget* client) {
    const QColor infoBk = palette().color(QPalette::ToolTipBase);
    switch (c.kind) {
    case layout::Kind::List: {
        QtListBox* list = keep(c.id, new QtListBox(client));
        list->setBackground(infoBk);
        return list;
    }
    case layout::Kind::Edit: {
        QtEdit* box = keep(c.id, new QtEdit(client));
        QPalette boxPalette = box->palette();
        boxPalette.setColor(QPalette::Base, infoBk);
        box->setPalette(boxPalette);
        return box;
    }
    case layout::Kind::Label:
        return keep(c.id, new AccelLabel(client));
    case layout::Kind::Button:
        break;
    }
    return keep(c.id, new QtButton(QString(), client));
}

void QtForm1::createMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setFont(windowFont());
    auto addItem = [](QMenu* menu, std::string_view name, texts::Text caption) {
        auto* action = new QtMenuItem(qtText(caption), menu);
        action->setObjectName(QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
        menu->addAction(action);
        return action;
    };
    N1 = MainMenu1->addMenu(qtText(texts::kNetMenu));
    N1->setObjectName(QStringLiteral("N1"));
    N9 = MainMenu1->addMenu(qtText(texts::kOtherMenu));
    N9->setObjectName(QStringLiteral("N9"));
    for (const layout::MenuItem& m : layout::kMenuItems) {
        QMenu* into = m.menu == layout::Menu::Net ? N1 : N9;
        if (m.separatorBefore) {
            N5 = into->addSeparator();
            N5->setObjectName(QStringLiteral("N5"));
        }
        keep(m.id, addItem(into, m.name, m.caption));
    }
    // Menus are windows of their own: they take no font from the form.
    N1->setFont(windowFont());
    N9->setFont(windowFont());
}

void QtForm1::bindKeys() {
    // Esc without Shift, Ctrl or Alt, anywhere in the window, presses
    // "Закрыть".
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, &get<Button2>(), &QPushButton::click);

    // "Мой IP" from the keyboard, outside the tab order.
    auto* localAddress = new QShortcut(QKeySequence(QLatin1String(kLocalAddressKey)), this);
    localAddress->setContext(Qt::WindowShortcut);
    connect(localAddress, &QShortcut::activated, this, [this] { get<Label3>().Click(); });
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
    get<Button2>().setFocus(Qt::OtherFocusReason);
}
