/*
 * Builds the program's icon from every PNG under the ":/icons/hicolor" resources, subfolders
 * included; with none found the icon is null.
 */
#include "qt/app_icon.h"

#include <QDirIterator>

QIcon appIcon() {
    QIcon icon;
    QDirIterator images(QStringLiteral(":/icons/hicolor"), {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (images.hasNext())
        icon.addFile(images.next());
    return icon;
}
