// "Фильтр" and "Показать Все".
#include "form/form1.h"
#include "form/link_commands.h"
#include "form/texts.h"
#include "links/codepage.h"
#include "links/filter_scan.h"
#include "links/list_file.h"

// The matching lines are shown and kept as stored, not in small letters:
// they are opened, added and deleted from this list like any other.
void FilterLinks() {
    ShowMatches(limvar::utf16ToCp1251(Form1->Edit1->Text()));
}

void ShowMatches(const std::optional<std::string>& text) {
    Form1->ShownFilter = text.value_or(std::string());
    Form1->Label1->SetCaption({});
    Form1->Label2->SetCaption({});
    // A character the code page cannot hold is in no line of the file, and
    // neither is an empty text.
    bool listed = false;
    limvar::FilterOutcome found;
    FillLinkList([&] {
        limvar::LinkRows rows;
        listed = limvar::listFileExists();
        if (listed)
            found = limvar::filterListFile(text.value_or(std::string()),
                                           [&](std::string_view line, std::size_t fileLine) {
                                               rows.add(line, static_cast<long long>(fileLine));
                                           });
        return rows;
    });
    if (!listed)
        return; // no count without a list file
    SelectLine(-1);
    if (found.error)
        throw *found.error;
    if (found.tooMany) {
        Form1->Label1->SetCaption(texts::kTooManyFound);
        Form1->Beep();
    }
    Form1->Label2->SetCaption(countCaption(Form1->ListBox1->Count()));
}

void TForm1::Button5Click() {
    FilterLinks();
}

void TForm1::Button6Click() {
    LoadLinkList();
}
