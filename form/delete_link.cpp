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
    const bool wholeFile = ListBox1->Rows().wholeFile();
    std::optional<limvar::FileLine> line;
    if (deleted != -1)
        line = limvar::FileLine{ListBox1->FileLine(deleted), ListBox1->Line(deleted)};
    limvar::RemovalStamps stamps;
    switch (limvar::backUpAndRemoveListLine(limvar::kBackupFileName, line, &stamps)) {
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
    // A list that showed the whole file the line was removed from shows the
    // new file whole; any other is read again, so that a file changed
    // elsewhere is shown as it is, and a longer one brings its next line
    // into view.
    if (wholeFile && ShownFile && stamps.before == ShownFile && stamps.after) {
        ShownFile = stamps.after;
        Label2->SetCaption(countCaption(ListBox1->Count()));
    } else {
        ListBox1->Repaint();
        LoadLinkList();
    }
    if (deleted > 0)
        ListBox1->SetItemIndex(deleted);
}
