// "Удалить запись": the selected line leaves the list and the list file.
#include "app/form1.h"
#include "links/link_commands.h"

void TForm1::Button8Click() {}
