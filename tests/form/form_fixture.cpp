/*
 * Pins every test's local clock to a fixed moment and sets up the face before the test, then
 * undoes both after it, dropping the form first. Each start builds a fresh form; the file also
 * gives the count label's text and a folder's file names.
 */
#include "tests/form/form_fixture.h"

#include "platform/system/clock.h"

#include <filesystem>

void FormTest::SetUp() {
    // An ordinary day: no greeting.
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 3, 4, 3, 12, 0, 0});
    setUpFace();
}

void FormTest::TearDown() {
    form_.reset();
    tearDownFace();
    limvar::setFixedLocalTime(std::nullopt);
}

FaceForm& FormTest::startForm(const std::string& arguments) {
    // Any earlier form is destroyed before the new one is made, so two never exist at once.
    form_.reset();
    form_ = std::make_unique<FaceForm>(arguments);
    return *form_;
}

FaceForm& FormTest::startWith(const std::vector<std::string>& utf8Lines) {
    writeBytes("Murvik.txt", cp1251Lines(utf8Lines));
    return startForm();
}

std::string countText(int n) {
    return "Ссылок: " + std::to_string(n);
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.insert(fsName(e.path().filename()));
    return names;
}
