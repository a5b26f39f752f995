// The items of "Сеть" and "Прочее".
#include "app/form1.h"

void TForm1::N2Click() {}
void TForm1::N3Click() {}
void TForm1::N5Click() {}
void TForm1::N6Click() {}
void TForm1::N7Click() {}
void TForm1::ZELT1Click() {}
void TForm1::N10Click() {}
void TForm1::N12Click() {}
void TForm1::N13Click() {}
