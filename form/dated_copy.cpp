// "Сделать BAK": a copy of the list file named by the time of day.
#include "links/list_copies.h"
#include "platform/beep.h"
#include "platform/io_error.h"
#include "qt/accel_label.h"
#include "qt/main_window.h"

void TForm1::Button9Click() {
    const QString name = QString::fromStdString(limvar::datedCopyName(limvar::localTime()));
    try {
        limvar::copyListFile(name.toStdString());
    } catch (const limvar::IoError&) {
        limvar::beep();
        Label1->setText(QStringLiteral("Не удалось сохранить в ") + name);
        return;
    }
    Label1->setText(QStringLiteral("Сохранено в ") + name);
}
