// "Сделать BAK": a copy of the list file named by the time of day.
#include "app/form1.h"

void TForm1::Button9Click() {}
