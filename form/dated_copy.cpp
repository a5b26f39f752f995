// "Сделать BAK": a copy of the list file named by the time of day.
#include "form/form1.h"
#include "form/texts.h"
#include "links/codepage.h"
#include "links/list_copies.h"
#include "platform/system/io_error.h"

void TForm1::Button9Click() {
    const std::string name = limvar::datedCopyName(limvar::localTime());
    try {
        limvar::copyListFile(name);
    } catch (const limvar::IoError&) {
        Beep();
        Label1->SetCaption(std::u16string(texts::kNotSavedTo) + limvar::utf8ToUtf16(name));
        return;
    }
    Label1->SetCaption(std::u16string(texts::kSavedTo) + limvar::utf8ToUtf16(name));
}
