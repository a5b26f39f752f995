// "Добавить": the address box's text becomes the list's new last line.
#include "app/accel_label.h"
#include "app/address_box.h"
#include "app/form1.h"
#include "app/list_box.h"
#include "app/text.h"
#include "links/link_commands.h"
#include "links/list_file_write.h"
#include "platform/beep.h"

long long AppendLinkToFile(const std::string& text) {
    return limvar::appendListLine(text);
}

void TForm1::Button3Click() {
    std::optional<std::string> text = toCp1251(Edit1->address());
    // Stored with stand-ins, the link would be lost; better not at all. So
    // with a pasted line break or Ctrl-Z: a CR would end the line inside the
    // text, and a Ctrl-Z would hide it and every line added after it.
    if (!text || text->find_first_of("\r\x1A") != std::string::npos) {
        limvar::beep();
        Label1->setText(QStringLiteral("Эти символы нельзя сохранить в файле!"));
        return;
    }
    const std::string& t = *text;
    if (t.empty())
        return;
    if (t.size() > 4) {
        // The list allows one selected line at most and answers -1 here, so
        // such a text is added after one beep.
        const int selected = ListBox1->SelCount();
        if (selected == 0) {
            limvar::beep();
            return;
        }
        if (selected != 1)
            limvar::beep();
    }
    const long long fileLine = AppendLinkToFile(t);
    const std::size_t space = t.find(' ');
    ListBox1->Add(t, fileLine);
    Label2->setText(countCaption(ListBox1->Count()));
    if (space != std::string::npos)
        Edit1->setAddress(fromCp1251(std::string_view(t).substr(0, space + 1)));
    else
        limvar::beep();
}
