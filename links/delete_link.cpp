// "Удалить запись": the selected line leaves the list and the list file.
#include "app/accel_label.h"
#include "app/address_box.h"
#include "app/form1.h"
#include "app/list_box.h"
#include "links/link_commands.h"
#include "links/list_copies.h"
#include "links/list_file_write.h"
#include "platform/beep.h"

#include <optional>

void TForm1::Button8Click() {
    // Kept until the list is back from the file.
    const int deleted = ListBox1->ItemIndex();
    std::optional<limvar::FileLine> line;
    if (deleted != -1)
        line = limvar::FileLine{ListBox1->FileLine(deleted), ListBox1->Line(deleted)};
    switch (limvar::backUpAndRemoveListLine(limvar::kBackupFileName, line)) {
    case limvar::DeleteResult::NoBackup:
        // Without the backup nothing is deleted.
        limvar::beep();
        Label1->setText(QStringLiteral("Нет копии Murvik.bak, запись не удалена!"));
        return;
    case limvar::DeleteResult::BackedUp:
        limvar::beep();
        Label1->setText(QStringLiteral("А удалять-то что?! Ни хуя не отмечено!"));
        return;
    case limvar::DeleteResult::LineMoved:
        // The file was changed elsewhere since the list was read.
        limvar::beep();
        Label1->setText(QStringLiteral("Файл изменён, нажмите «Показать Все»"));
        return;
    case limvar::DeleteResult::Removed:
        break;
    }
    ListBox1->Delete(deleted);
    Edit1->clear();
    Label1->setText({});
    ListBox1->Repaint();
    LoadLinkList();
    if (deleted > 0)
        ListBox1->SetItemIndex(deleted);
}
