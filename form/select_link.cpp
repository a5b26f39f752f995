// Selecting and opening links, and the clipboard buttons.
#include "form/form1.h"
#include "form/link_commands.h"
#include "form/net_commands.h"
#include "launch/launchers.h"
#include "links/codepage.h"
#include "links/link_line.h"

void ShowSelectedLink() {
    int index = Form1->ListBox1->ItemIndex();
    if (index < 0)
        return;
    limvar::ShownLink shown = limvar::splitLinkLine(Form1->ListBox1->Line(index));
    Form1->Edit1->SetText(limvar::cp1251ToUtf16(shown.address));
    // A long address shows its start, scheme and host, not its tail.
    Form1->Edit1->SetSelStart(0);
    Form1->Label1->SetCaption(limvar::cp1251ToUtf16(shown.description));
}

void TForm1::ListBox1Click() {
    ShowSelectedLink();
    ShowLocalAddress();
}

void TForm1::ListBox1DblClick() {
    int index = ListBox1->ItemIndex();
    if (index < 0)
        return;
    // The line as stored: a "*" reaches the opener as "*".
    limvar::openAddress(limvar::cp1251ToUtf8(limvar::doubleClickTarget(ListBox1->Line(index))));
}

void TForm1::Button7Click() {
    limvar::openAddress(limvar::DecodeStars(limvar::utf16ToUtf8(Edit1->Text())));
}

void TForm1::Button4Click() {
    Edit1->SelectAll();
    Edit1->CopyToClipboard(); // copies nothing, and so keeps the clipboard, when the box is empty
}

void TForm1::Button1Click() {
    Edit1->Clear();
    Edit1->PasteFromClipboard(); // no text on the clipboard leaves the box empty
}
