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
    // new file whole; a filter's result is filtered anew by the same text,
    // so that the user still sees what they were looking at; any other list
    // is read again, so that a file changed elsewhere is shown as it is, and
    // a longer one brings its next line into view.
    if (wholeFile && ShownFile && stamps.before == ShownFile && stamps.after) {
        ShownFile = stamps.after;
        Label2->SetCaption(countCaption(ListBox1->Count()));
    } else if (ShownFilter) {
        ShowMatches(ShownFilter);
    } else {
        LoadLinkList();
    }
    // The line that followed the deleted one; nothing after the first or the
    // last line, whatever the toolkit moved its selection to.
    SelectLine(deleted > 0 ? deleted : -1);
}
