// "Мой IP": the computer's own address in Label3.
#include "form/net_commands.h"
#include "net/local_address.h"
#include "qt/accel_label.h"
#include "qt/main_window.h"

void ShowLocalAddress() {
    // Asked afresh every time; without an address the label stays as it was.
    if (std::optional<std::string> address = limvar::localIPv4Address())
        Form1->Label3->setText(QString::fromStdString(*address));
}

void TForm1::Label3Click() {
    ShowLocalAddress();
}
