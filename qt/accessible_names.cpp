/*
 * Gives the list, the address box, the ">>" button and three labels names or descriptions for
 * screen readers, finding each control on the form by its layout id. The form's controls must
 * already exist. The button's description copies its tooltip, so that tooltip must be set before
 * this runs.
 */
#include "qt/accessible_names.h"

#include "qt/accel_label.h"
#include "qt/address_box.h"
#include "qt/controls.h"
#include "qt/list_box.h"
#include "qt/main_window.h"

#include <QPushButton>

void setAccessibleNames(QtForm1& form) {
    using enum layout::ControlId;
    form.get<ListBox1>().setAccessibleName(QStringLiteral("Список ссылок"));
    form.get<ListBox1>().setAccessibleDescription(
        QStringLiteral("Ссылки из файла Murvik.txt. Выбранная ссылка появляется в поле адреса, "
                       "двойной щелчок открывает её."));
    form.get<Edit1>().setAccessibleName(QStringLiteral("Адрес"));
    form.get<Edit1>().setAccessibleDescription(
        QStringLiteral("Адрес, который открыть, добавить или скопировать. Звёздочка означает "
                       "пробел."));
    // ">>" read aloud is two signs, not what the button does.
    form.get<Button7>().setAccessibleName(QStringLiteral("Открыть ссылку"));
    // Reads the tooltip as it is at this moment; a tooltip set later does not change the
    // description.
    form.get<Button7>().setAccessibleDescription(form.get<Button7>().toolTip());
    // The labels' names are their captions (AccelLabel keeps them so).
    form.get<Label1>().setAccessibleDescription(QStringLiteral("Строка состояния"));
    form.get<Label2>().setAccessibleDescription(QStringLiteral("Число ссылок"));
    form.get<Label3>().setAccessibleDescription(
        QStringLiteral("Показать адрес этого компьютера: щелчок или %1")
            .arg(QLatin1String(kLocalAddressKey)));
}
