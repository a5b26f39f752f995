// What the items of "Сеть" and "Прочее" start: four fixed web pages, three
// companion programs, and the list file in its editor. Nothing is reported.
#pragma once

#include <string>

namespace limvar {

// The web pages. The first three are pages on one blog service, named after
// their menu items ("Тарвика", "ЗоМоГо", "Эльборат").
inline constexpr const char* kTarvikaPage = "https://tarvika.livejournal.com/";
inline constexpr const char* kZomogoPage = "https://zomogo.livejournal.com/";
inline constexpr const char* kElboratPage = "https://elborat.livejournal.com/";
inline constexpr const char* kYandexPage = "https://yandex.ru/";

// A companion program that is started only when the current directory holds
// it: the name looked for there (any case) and the name started.
struct Companion {
    const char* presentAs;
    const char* startAs;
};
inline constexpr Companion kZelt{"ZELT.EXE", "zelt.exe"};
inline constexpr Companion kPintrak{"pintrak.exe", "Pintrak.exe"};
// Started without looking for it first.
inline constexpr const char* kWelda = "Welda.exe";

// Starts the companion when a file (not a folder) of its name is in the
// current directory; returns whether it was started.
bool startWhenPresent(const Companion& companion);

// Hands an address, a file or a folder (UTF-8) to the desktop's opener as
// the window opens it: a scheme's address as it is, an existing local path
// by its absolute path, "www." and "ftp." with their scheme
// (links/web_address.h).
void openAddress(const std::string& target);

// Hands the list file, by its full path, to the desktop's opener, also when
// it is missing.
void openListFileForEditing();

} // namespace limvar
