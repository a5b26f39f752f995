// "Фильтр" and "Показать Все".
#include "app/form1.h"
#include "app/list_box.h"
#include "links/link_commands.h"

void FilterLinks() {}

void TForm1::Button5Click() {
    FilterLinks();
}

void TForm1::Button6Click() {
    // Empties the box before LoadLinkList fills it again from the list.
    ListBox1->Clear();
    LoadLinkList();
}
