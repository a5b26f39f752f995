// "Добавить": the address box's text becomes the list's new last line.
#include "form/form1.h"
#include "form/link_commands.h"
#include "form/texts.h"
#include "links/codepage.h"
#include "links/list_file_write.h"

void TForm1::Button3Click() {
    std::optional<std::string> text = limvar::utf16ToCp1251(Edit1->Text());
    // Stored with stand-ins, the link would be lost; better not at all. So
    // with a pasted line break or Ctrl-Z: a CR would end the line inside the
    // text, and a Ctrl-Z would hide it and every line added after it.
    if (!text || text->find_first_of("\r\x1A") != std::string::npos) {
        Beep();
        Label1->SetCaption(texts::kCannotStore);
        return;
    }
    const std::string& t = *text;
    if (t.empty())
        return;
    if (t.size() > 4) {
        // The list allows one selected line at most and answers -1 here, so
        // such a text is added after one beep.
        const int selectedCount = ListBox1->SelCount();
        if (selectedCount == 0) {
            Beep();
            return;
        }
        if (selectedCount != 1)
            Beep();
    }
    const long long fileLine = limvar::appendListLine(t);
    const std::size_t space = t.find(' ');
    // The new line goes at the end; the selection stays on the line it was.
    const int selected = ListBox1->ItemIndex();
    ListBox1->Add(t, fileLine);
    SelectLine(selected);
    Label2->SetCaption(countCaption(ListBox1->Count()));
    if (space != std::string::npos)
        Edit1->SetText(limvar::cp1251ToUtf16(std::string_view(t).substr(0, space + 1)));
    else
        Beep();
}
