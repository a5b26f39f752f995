/*
 * Fills the window's list box from the list file, creating an empty file when it is missing, then
 * warns when the loaded rows were cut and shows how many rows the box holds.
 */
#include "app/accel_label.h"
#include "app/form1.h"
#include "app/list_box.h"
#include "links/link_commands.h"
#include "links/list_file.h"
#include "platform/file_access.h"

#include <QString>

QString countCaption(int n) {
    return QStringLiteral("Ссылок: ") + QString::number(n);
}

void LoadLinkList() {
    if (!limvar::listFileExists()) {
        limvar::createEmptyFile(limvar::kListFileName);
        Form1->Label1->setText({});
        Form1->Label2->setText({});
    }
    Form1->ListBox1->Clear();
    limvar::LoadedRows loaded = limvar::readListRows();
    Form1->ListBox1->Assign(std::move(loaded.rows));
    if (loaded.truncated)
        Form1->Label1->setText(QStringLiteral("Показано не всё!"));
    // Counts the box's rows, not the file's lines, so after a cut load the caption gives only the
    // rows shown.
    Form1->Label2->setText(countCaption(Form1->ListBox1->Count()));
}
