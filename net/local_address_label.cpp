// "Мой IP": the computer's own address in Label3.
#include "app/form1.h"
#include "net/net_commands.h"

void ShowLocalAddress() {}

void TForm1::Label3Click() {
    ShowLocalAddress();
}
