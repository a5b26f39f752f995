// "Мой IP": the computer's own address in Label3.
#include "form/form1.h"
#include "form/net_commands.h"
#include "links/codepage.h"
#include "net/local_address.h"

void ShowLocalAddress() {
    // Asked afresh every time; without an address the label stays as it was.
    if (std::optional<std::string> address = limvar::localIPv4Address())
        Form1->Label3->SetCaption(limvar::utf8ToUtf16(*address));
}

void TForm1::Label3Click() {
    ShowLocalAddress();
}
