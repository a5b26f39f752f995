// "Добавить": the address box's text becomes the list's new last line.
#include "app/form1.h"
#include "links/link_commands.h"

void AppendLinkToFile() {}

void TForm1::Button3Click() {}
