/*
 * Loads the list file into ListBox1 and keeps the form's record of what it shows. LoadLinkList
 * clears ShownFile and ShownFilter, reads through FillLinkList, and only then sets the stamp, the
 * status and the count. When reading throws, the list is left empty and both records stay unset.
 */
#include "form/form1.h"
#include "form/link_commands.h"
#include "form/texts.h"
#include "links/codepage.h"
#include "links/list_file.h"
#include "platform/files/file_access.h"

std::u16string countCaption(int n) {
    return std::u16string(texts::kCountPrefix) + limvar::utf8ToUtf16(std::to_string(n));
}

// An index outside the lines becomes -1. With 5 lines, index 5 or -3 clears the selection.
void SelectLine(int index) {
    Form1->ListBox1->SetItemIndex(index >= 0 && index < Form1->ListBox1->Count() ? index : -1);
}

void FillLinkList(const std::function<limvar::LinkRows()>& read) {
    limvar::LinkRows rows;
    // read runs before ListBox1 is touched, so a failing read never leaves half a list behind.
    try {
        rows = read();
    } catch (...) {
        Form1->ListBox1->Clear();
        throw;
    }
    Form1->ListBox1->Assign(std::move(rows));
}

void LoadLinkList() {
    Form1->ShownFile.reset();
    Form1->ShownFilter.reset();
    limvar::LoadedRows loaded;
    FillLinkList([&] {
        if (!limvar::listFileExists()) {
            limvar::createEmptyFile(limvar::kListFileName);
            Form1->Label1->SetCaption({});
            Form1->Label2->SetCaption({});
        }
        loaded = limvar::readListRows();
        // Only rows is moved out of loaded. The stamp and the truncated flag are still read after
        // FillLinkList returns.
        return std::move(loaded.rows);
    });
    SelectLine(-1);
    Form1->ShownFile = loaded.stamp;
    if (loaded.truncated)
        Form1->Label1->SetCaption(texts::kNotAllShown);
    Form1->Label2->SetCaption(countCaption(Form1->ListBox1->Count()));
}
