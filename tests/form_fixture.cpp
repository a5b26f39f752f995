/*
 * Implements the FormTest fixture. SetUp fixes the local clock before each test, startForm builds
 * a fresh MemoryForm for the helpers to act on, and TearDown destroys the form and releases the
 * clock. The move helpers write into the form's controls and fire their events as a user would.
 * The readers convert captions and texts from UTF-16 to UTF-8, so tests compare plain strings.
 * Every form helper except errors dereferences form_, so startForm must run before them.
 */
#include "tests/form_fixture.h"

#include "links/codepage.h"
#include "platform/clock.h"

#include <filesystem>

void FormTest::SetUp() {
    // An ordinary day: no greeting.
    limvar::setFixedLocalTime(limvar::LocalTime{2026, 3, 4, 3, 12, 0, 0});
}

void FormTest::TearDown() {
    form_.reset();
    limvar::setFixedLocalTime(std::nullopt);
}

MemoryForm& FormTest::startForm(const std::string& arguments) {
    // The old form is destroyed before the new one is built, so two forms never exist at once.
    form_.reset();
    form_ = std::make_unique<MemoryForm>(arguments);
    return *form_;
}

void FormTest::clickLine(int index) {
    form_->ListBox1.SetItemIndex(index);
    form_->ListBox1.Click();
}

void FormTest::doubleClickLine(int index) {
    clickLine(index);
    form_->ListBox1.DblClick();
}

void FormTest::type(const std::string& utf8) {
    form_->Edit1.SetText(limvar::utf8ToUtf16(utf8));
}

void FormTest::typeBytes(const std::string& cp1251) {
    form_->Edit1.SetText(limvar::cp1251ToUtf16(cp1251));
}

std::vector<std::string> FormTest::listLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < form_->ListBox1.Count(); ++i)
        lines.emplace_back(form_->ListBox1.Line(i));
    return lines;
}

std::string FormTest::label1() const {
    return limvar::utf16ToUtf8(form_->Label1.caption);
}

std::string FormTest::label2() const {
    return limvar::utf16ToUtf8(form_->Label2.caption);
}

std::string FormTest::label3() const {
    return limvar::utf16ToUtf8(form_->Label3.caption);
}

std::string FormTest::edit1() const {
    return limvar::utf16ToUtf8(form_->Edit1.Text());
}

std::string FormTest::edit1Bytes() const {
    return limvar::utf16ToCp1251(form_->Edit1.Text()).value_or("");
}

std::string FormTest::caption() const {
    return limvar::utf16ToUtf8(form_->window.caption);
}

std::vector<std::string> FormTest::errors() const {
    std::vector<std::string> out;
    // Checking form_ lets errors be called before startForm or after TearDown, and then it returns
    // an empty list.
    if (form_)
        for (const std::u16string& e : form_->window.errors)
            out.push_back(limvar::utf16ToUtf8(e));
    return out;
}

std::string countText(int n) {
    // For example, countText(3) gives "Ссылок: 3".
    return "Ссылок: " + std::to_string(n);
}

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    // directory_iterator lists only the folder's own entries, not what is inside subfolders, and
    // it throws if the folder cannot be opened.
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}
