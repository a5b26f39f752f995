// The tests of "Добавить", "Сделать BAK" and "Удалить запись": the fixture,
// the status texts, and the tables of faults that each side fills with the
// faults it can make for real.
#pragma once

#include "tests/form/form_fixture.h"

#include <memory>
#include <string>

inline const std::string kFarTail =
    std::string("\x1A").append(200, 't'); // a Ctrl-Z far from the end

inline const std::string kCannotStore = "Эти символы нельзя сохранить в файле!";
inline const std::string kNoBackup = "Нет копии Murvik.bak, запись не удалена!";
inline const std::string kNothingSelected = "А удалять-то что?! Ни хуя не отмечено!";
inline const std::string kNotAllShown = "Показано не всё!";
inline const std::string kChangedElsewhere = "Файл изменён, нажмите «Показать Все»";

class EditTest : public FormTest {
protected:
    void add(const std::string& text) {
        type(text);
        press(form().get<Button3>());
    }
};

// A fault made in the current folder before a command; what it returns
// holds the fault until it goes (nothing when the fault needs no holding).
using MakeFault = std::shared_ptr<void> (*)();

struct CopyFault {
    const char* name;
    MakeFault arrange;
};
inline void PrintTo(const CopyFault& c, std::ostream* os) {
    *os << c.name;
}
// "Сделать BAK" at 14:05:09 on 3 May, the list "a\r\nb\r\n".
class DatedCopyFault : public EditTest, public ::testing::WithParamInterface<CopyFault> {};

struct BackupFault {
    const char* name;
    MakeFault arrange;
};
inline void PrintTo(const BackupFault& c, std::ostream* os) {
    *os << c.name;
}
// "Удалить запись" of "b" in the list "a\r\nb\r\nc\r\n".
class DeleteWithoutBackup : public EditTest, public ::testing::WithParamInterface<BackupFault> {};
