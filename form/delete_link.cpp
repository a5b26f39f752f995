// "Удалить запись": the selected line leaves the list and the list file.
#include "form/form1.h"
#include "form/link_commands.h"
#include "form/texts.h"
#include "links/list_copies.h"
#include "links/list_file_write.h"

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
        Beep();
        Label1->SetCaption(texts::kNoBackup);
        return;
    case limvar::DeleteResult::BackedUp:
        Beep();
        Label1->SetCaption(texts::kNothingSelected);
        return;
    case limvar::DeleteResult::LineMoved:
        // The file was changed elsewhere since the list was read.
        Beep();
        Label1->SetCaption(texts::kChangedElsewhere);
        return;
    case limvar::DeleteResult::Removed:
        break;
    }
    ListBox1->Delete(deleted);
    Edit1->Clear();
    Label1->SetCaption({});
    ListBox1->Repaint();
    LoadLinkList();
    if (deleted > 0)
        ListBox1->SetItemIndex(deleted);
}
