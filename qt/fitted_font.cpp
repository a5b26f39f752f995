/*
 * Builds the window's font and narrows a widget's font by stretch until a given text fits.
 * CaptionFitter is parented to its widget, so it is deleted with it. It refits whenever the
 * widget's font, the application's font, the style or the widget's size changes.
 */
#include "qt/fitted_font.h"

#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

QFont windowFont(int pixels, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    f.setStretch(QFont::Unstretched);
    return f;
}

void fitFont(QWidget* widget, const QString& text, int room) {
    QFont f = widget->font();
    // Stretch goes from 100 down to 70 in steps of 2, at most 16 tries. A text still too wide at
    // 70 keeps that narrowest stretch.
    for (int stretch = 100; stretch >= 70; stretch -= 2) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(text) <= room)
            break;
    }
    widget->setFont(f);
}

namespace {

class CaptionFitter : public QObject {
public:
    CaptionFitter(QWidget* widget, std::function<QString()> widest, int margin)
        : QObject(widget), widget_(widget), widest_(std::move(widest)), margin_(margin) {
        widget->installEventFilter(this);
        fit();
    }

    void fit() { fitFont(widget_, widest_(), widget_->width() - margin_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
        case QEvent::StyleChange:
        case QEvent::Resize:
            if (watched == widget_)
                fit(); // the same font again raises no new FontChange
            break;
        default:
            break;
        }
        // False lets the widget handle every event as well; the filter only watches.
        return false;
    }

private:
    QWidget* widget_;
    std::function<QString()> widest_;
    int margin_;
};

} // namespace

void keepFitted(QWidget* widget, std::function<QString()> widest, int margin) {
    new CaptionFitter(widget, std::move(widest), margin);
}
