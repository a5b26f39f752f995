// The program's icon: a raised light grey tile bearing a plus sign, drawn
// at 32 x 32 and 16 x 16 in the 16-colour palette.
#pragma once

#include <QIcon>
#include <QImage>

QImage appIconImage(int size);
QIcon appIcon();
