// A label that shows one line clipped at its width and treats "&" as an
// accelerator marker: "&&" shows one "&", a single "&" underlines the next
// character. Its accessible name is the text as shown, and a change of it
// is announced to screen readers.
#pragma once

#include <QLabel>

class AccelLabel : public QLabel {
    Q_OBJECT
public:
    explicit AccelLabel(QWidget* parent = nullptr);

    // Hides QLabel::setText so that the accessible name follows the caption.
    void setText(const QString& text);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// The text without its accelerator markers, as the label shows it.
QString stripAccelerators(const QString& text);
