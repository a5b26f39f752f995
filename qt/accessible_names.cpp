#include "qt/accessible_names.h"

#include "qt/accel_label.h"
#include "qt/address_box.h"
#include "qt/controls.h"
#include "qt/list_box.h"
#include "qt/main_window.h"

#include <QPushButton>

void setAccessibleNames(QtForm1& form) {
    form.ListBox1->setAccessibleName(QStringLiteral("Список ссылок"));
    form.ListBox1->setAccessibleDescription(
        QStringLiteral("Ссылки из файла Murvik.txt. Выбранная ссылка появляется в поле адреса, "
                       "двойной щелчок открывает её."));
    form.Edit1->setAccessibleName(QStringLiteral("Адрес"));
    form.Edit1->setAccessibleDescription(
        QStringLiteral("Адрес, который открыть, добавить или скопировать. Звёздочка означает "
                       "пробел."));
    // ">>" read aloud is two signs, not what the button does.
    form.Button7->setAccessibleName(QStringLiteral("Открыть ссылку"));
    form.Button7->setAccessibleDescription(form.Button7->toolTip());
    // The labels' names are their captions (AccelLabel keeps them so).
    form.Label1->setAccessibleDescription(QStringLiteral("Строка состояния"));
    form.Label2->setAccessibleDescription(QStringLiteral("Число ссылок"));
    form.Label3->setAccessibleDescription(
        QStringLiteral("Показать адрес этого компьютера: щелчок или %1")
            .arg(QLatin1String(kLocalAddressKey)));
}
