// "Удалить запись": the selected line leaves the list and the list file.
#include "app/accel_label.h"
#include "app/address_box.h"
#include "app/form1.h"
#include "app/list_box.h"
#include "links/link_commands.h"
#include "links/list_copies.h"
#include "links/list_file_write.h"
#include "platform/beep.h"
#include "platform/io_error.h"

void TForm1::Button8Click() {
    try {
        limvar::copyListFile(limvar::kBackupFileName);
    } catch (const limvar::IoError&) {
        // Without the backup nothing is deleted.
        limvar::beep();
        Label1->setText(QStringLiteral("Нет копии Murvik.bak, запись не удалена!"));
        return;
    }
    // Kept until the list is back from the file.
    const int deleted = ListBox1->ItemIndex();
    if (deleted == -1) {
        limvar::beep();
        Label1->setText(QStringLiteral("А удалять-то что?! Ни хуя не отмечено!"));
        return;
    }
    if (!limvar::removeListLine(ListBox1->FileLine(deleted), ListBox1->Line(deleted))) {
        // The file was changed elsewhere since the list was read.
        limvar::beep();
        Label1->setText(QStringLiteral("Файл изменён, нажмите «Показать Все»"));
        return;
    }
    ListBox1->Delete(deleted);
    Edit1->clear();
    Label1->setText({});
    ListBox1->Repaint();
    LoadLinkList();
    if (deleted > 0)
        ListBox1->SetItemIndex(deleted);
}
