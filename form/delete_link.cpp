// "Удалить запись": the selected line leaves the list and the list file.
#include "form/form1.h"
#include "form/link_commands.h"
#include "form/texts.h"
#include "links/list_copies.h"
#include "links/list_file_write.h"
#include "platform/io_error.h"

void TForm1::Button8Click() {
    try {
        limvar::copyListFile(limvar::kBackupFileName);
    } catch (const limvar::IoError&) {
        // Without the backup nothing is deleted.
        Beep();
        Label1->SetCaption(texts::kNoBackup);
        return;
    }
    // Kept until the list is back from the file.
    const int deleted = ListBox1->ItemIndex();
    if (deleted == -1) {
        Beep();
        Label1->SetCaption(texts::kNothingSelected);
        return;
    }
    const LinkRow row = ListBox1->Row(deleted);
    if (!limvar::removeListLine(row.fileLine, row.bytes)) {
        // The file was changed elsewhere since the list was read.
        Beep();
        Label1->SetCaption(texts::kChangedElsewhere);
        return;
    }
    ListBox1->Delete(deleted);
    Edit1->Clear();
    Label1->SetCaption({});
    ListBox1->Repaint();
    LoadLinkList();
    if (deleted > 0)
        ListBox1->SetItemIndex(deleted);
}
