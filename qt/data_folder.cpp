/*
 * Finds the program's writable data location and makes it the current folder, creating it when it
 * is missing.
 */
#include "qt/data_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void enterDataFolder() {
    const QString folder = dataFolder();
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // An existing folder is used as it is. A missing one is made after its parents, with only the
    // last step owner-only. An empty location, a failed creation or a failed change of folder
    // throws.
    const bool there =
        !folder.isEmpty() &&
        (QFileInfo(folder).isDir() ||
         (QDir().mkpath(QFileInfo(folder).absolutePath()) && QDir().mkdir(folder, ownerOnly)));
    if (!there || !QDir::setCurrent(folder))
        throw std::runtime_error(
            QStringLiteral("Не удалось открыть папку %1").arg(folder).toStdString());
}
