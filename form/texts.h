// Every text the program shows, in one place: the window's captions and
// hints, the menus, the status line's messages and the greetings. UTF-16, as
// the controls take them.
#pragma once

#include "links/list_texts.h"

#include <string_view>

namespace texts {

using Text = std::u16string_view;

inline constexpr Text kTitle = u"Лимварь"; // the window and the error box

// The buttons, with the hints of those that have one.
inline constexpr Text kInsert = u"Вставить";
inline constexpr Text kInsertHint = u"Вставить содержимое буфера";
inline constexpr Text kFilter = u"Фильтр";
inline constexpr Text kCopy = u"Копировать";
inline constexpr Text kMakeBak = u"Сделать BAK";
inline constexpr Text kAdd = u"Добавить";
inline constexpr Text kShowAll = u"Показать Все";
inline constexpr Text kDelete = u"Удалить запись";
inline constexpr Text kClose = u"Закрыть";
inline constexpr Text kOpen = u">>";
inline constexpr Text kOpenHint = u"Открыть Ссылку";

// The address label, before it is asked; also its hint.
inline constexpr Text kMyIp = u"Мой IP";

// The menus and their items.
inline constexpr Text kNetMenu = u"Сеть";
inline constexpr Text kTarvika = u"Тарвика";
inline constexpr Text kZomogo = u"ЗоМоГо";
inline constexpr Text kElborat = u"Эльборат";
inline constexpr Text kZoruzavezer = u"Zoruzavezer";
inline constexpr Text kYandex = u"Яндекс";
inline constexpr Text kHangUp = u"Отключка";
inline constexpr Text kOtherMenu = u"Прочее";
inline constexpr Text kZelt = u"ZELT";
inline constexpr Text kExtractLinks = u"Извлечь ссылки";
inline constexpr Text kEdit = u"Редактировать";
inline constexpr Text kWelda = u"Вельдочка";

// The count in Label2: the prefix, then the number.
inline constexpr Text kCountPrefix = u"Ссылок: ";

// The status line (Label1).
inline constexpr Text kCannotStore = limvar::kCannotStoreText;
inline constexpr Text kNoBackup = u"Нет копии Murvik.bak, запись не удалена!";
inline constexpr Text kNothingSelected = u"А удалять-то что?! Ни хуя не отмечено!";
inline constexpr Text kChangedElsewhere = u"Файл изменён, нажмите «Показать Все»";
inline constexpr Text kTooManyFound = limvar::kTooManyFoundText;
inline constexpr Text kNotAllShown = u"Показано не всё!";
inline constexpr Text kSavedTo = limvar::kSavedToText;       // then the copy's name
inline constexpr Text kNotSavedTo = limvar::kNotSavedToText; // then the copy's name

// The window's caption on a few dates.
inline constexpr Text kBirthday = u" С Днём Рождения!!!";
inline constexpr Text kNewYear = u" С Новым Годом!!!";
inline constexpr Text kHalloween = u" Привет из Ада!!!";
inline constexpr Text kFriday13 = u" Пятница, 13...";

} // namespace texts
