#include "qt/app_icon.h"

#include <QPainter>

QImage appIconImage(int size) {
    const QColor black(0, 0, 0), white(255, 255, 255), lightGrey(192, 192, 192),
        darkGrey(128, 128, 128);
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const int last = size - 1;
    // The tile: black outline, white top and left edges, dark grey bottom
    // and right edges, light grey face.
    p.fillRect(0, 0, size, size, black);
    p.fillRect(1, 1, size - 2, size - 2, lightGrey);
    const int bevel = size >= 32 ? 2 : 1;
    for (int i = 1; i <= bevel; ++i) {
        p.setPen(white);
        p.drawLine(i, i, last - i, i);
        p.drawLine(i, i, i, last - i);
        p.setPen(darkGrey);
        p.drawLine(i, last - i, last - i, last - i);
        p.drawLine(last - i, i, last - i, last - i);
    }
    // The plus sign: light grey arms outlined in black.
    const int arm = size >= 32 ? 6 : 3;    // half the bar's thickness
    const int reach = size >= 32 ? 11 : 5; // from the centre to the tip
    const int c = size / 2;
    QRect horizontal(c - reach, c - arm / 2, 2 * reach, arm);
    QRect vertical(c - arm / 2, c - reach, arm, 2 * reach);
    p.fillRect(horizontal, black);
    p.fillRect(vertical, black);
    p.fillRect(horizontal.adjusted(1, 1, -1, -1), lightGrey);
    p.fillRect(vertical.adjusted(1, 1, -1, -1), lightGrey);
    return img;
}

QIcon appIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(appIconImage(32)));
    icon.addPixmap(QPixmap::fromImage(appIconImage(16)));
    return icon;
}
