// Selecting and opening links, and the clipboard buttons.
#include "app/form1.h"
#include "links/link_commands.h"

void ShowSelectedLink() {}

void TForm1::ListBox1Click() {}

void TForm1::ListBox1DblClick() {}

void TForm1::Button7Click() {}

void TForm1::Button4Click() {}

void TForm1::Button1Click() {}
