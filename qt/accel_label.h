// A label that shows one line clipped at its width and treats "&" as an
// accelerator marker: "&&" shows one "&", a single "&" underlines the next
// character. The text is plain text, never markup, whatever it holds; of a
// long text the first kClippedChars characters are drawn. Its accessible
// name is the text as shown, and a change of it is announced to screen
// readers.
#pragma once

#include "form/controls.h"

#include <QLabel>

class AccelLabel : public QLabel, public TLabel {
    Q_OBJECT
public:
    explicit AccelLabel(QWidget* parent = nullptr);

    // Hide QLabel's: the label keeps the whole text, and the accessible name
    // follows what is shown.
    void setText(const QString& text);
    void SetCaption(std::u16string_view caption) override;
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    bool pressed_ = false;
};

// The text without its accelerator markers, as the label shows it.
QString stripAccelerators(const QString& text);
