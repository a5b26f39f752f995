// The items of "Сеть" and "Прочее".
#include "form/form1.h"
#include "launch/launchers.h"
#include "net/dialup.h"
#include "platform/process/program_start.h"

// Hangs up the dial-up connection.
void TForm1::N2Click() {
    limvar::hangUpDialUp();
}

void TForm1::N3Click() {
    limvar::openAddress(limvar::kTarvikaPage);
}

void TForm1::N5Click() {
    limvar::openAddress(limvar::kZomogoPage);
}

void TForm1::N6Click() {
    limvar::openAddress(limvar::kElboratPage);
}

void TForm1::N7Click() {
    limvar::openAddress(limvar::kYandexPage);
}

// ZELT1 and N10 go through startWhenPresent, while N13 calls startProgram directly.
void TForm1::ZELT1Click() {
    limvar::startWhenPresent(limvar::kZelt);
}

void TForm1::N10Click() {
    limvar::startWhenPresent(limvar::kPintrak);
}

// Opens the list file itself for editing, not the selected line.
void TForm1::N12Click() {
    limvar::openListFileForEditing();
}

void TForm1::N13Click() {
    limvar::startProgram(limvar::kWelda);
}
