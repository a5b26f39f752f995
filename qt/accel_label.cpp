#include "qt/accel_label.h"

#include "qt/qt_text.h"
#include "qt/shown_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

AccelLabel::AccelLabel(QWidget* parent) : QLabel(parent) {
    // Never rich text: a description such as "<img src=...>" would have the
    // label read that file whenever the mouse passes over it.
    setTextFormat(Qt::PlainText);
}

QString stripAccelerators(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 >= text.size())
                break; // a lone "&" at the end shows nothing
            ++i;       // "&&" shows "&"; "&x" shows "x"
        }
        out += text[i];
    }
    return out;
}

void AccelLabel::setText(const QString& text) {
    text_ = text;
    const QString shown = text.left(kClippedChars);
    QLabel::setText(shown);
    // A changed name is announced to screen readers (NameChanged).
    setAccessibleName(stripAccelerators(shown));
}

void AccelLabel::SetCaption(std::u16string_view caption) {
    setText(qtText(caption));
}

void AccelLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
    // One line only: a line break in a description is not a second line.
    QString line = QLabel::text();
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), line,
                          foregroundRole());
}

void AccelLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

void AccelLabel::mouseReleaseEvent(QMouseEvent* event) {
    bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        Click();
}
