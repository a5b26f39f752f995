// The form's tests on the in-memory face: the moves call the controls'
// events as a face does, the readers read what the face recorded.
#include "links/codepage.h"
#include "tests/form/form_fixture.h"

void FormTest::setUpFace() {}

void FormTest::tearDownFace() {}

// A press calls the control's Click event directly, as the face would on a click.
void FormTest::press(TClickable& control) {
    control.Click();
}

// The selection is set before Click, so the click handler already sees the chosen line.
void FormTest::clickLine(int index) {
    form_->get<ListBox1>().SetItemIndex(index);
    form_->get<ListBox1>().Click();
}

// A double click comes after a single click on the same line, as a real double click does.
void FormTest::doubleClickLine(int index) {
    clickLine(index);
    form_->get<ListBox1>().DblClick();
}

void FormTest::type(const std::string& utf8) {
    form_->get<Edit1>().SetText(limvar::utf8ToUtf16(utf8));
}

// The bytes are taken as cp1251 and turned into UTF-16 before they are put in the box.
void FormTest::typeBytes(const std::string& cp1251) {
    form_->get<Edit1>().SetText(limvar::cp1251ToUtf16(cp1251));
}

void FormTest::putCursor(std::size_t position) {
    form_->get<Edit1>().SetCursor(position);
}

std::vector<std::string> FormTest::listLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < form_->get<ListBox1>().Count(); ++i)
        lines.emplace_back(form_->get<ListBox1>().Line(i));
    return lines;
}

std::string FormTest::label1() const {
    return limvar::utf16ToUtf8(form_->get<Label1>().caption);
}

std::string FormTest::label2() const {
    return limvar::utf16ToUtf8(form_->get<Label2>().caption);
}

std::string FormTest::label3() const {
    return limvar::utf16ToUtf8(form_->get<Label3>().caption);
}

std::string FormTest::edit1() const {
    return limvar::utf16ToUtf8(form_->get<Edit1>().Text());
}

// Text with no cp1251 form reads as an empty string.
std::string FormTest::edit1Bytes() const {
    return limvar::utf16ToCp1251(form_->get<Edit1>().Text()).value_or("");
}

std::u16string FormTest::selectedText() const {
    return form_->get<Edit1>().SelectedText();
}

std::string FormTest::caption() const {
    return limvar::utf16ToUtf8(form_->window.caption);
}

#ifndef _WIN32
// The count is a running total since the form was built, so callers compare two readings.
int FormTest::listUpdates() const {
    return form_->get<ListBox1>().updates;
}

bool FormTest::windowClosed() const {
    return form_->window.closed;
}
#endif

// Unset, the face's own: clInfoBk and clWindowText.
TColor FormTest::listBackground() const {
    return form_->get<ListBox1>().color.value_or(TColor{255, 255, 225});
}

TColor FormTest::listTextColour() const {
    return form_->get<ListBox1>().fontColor.value_or(clBlack);
}

// This is a reference, so a test can also reset the count.
int& FormTest::beeps() {
    return form_->window.beeps;
}

std::vector<std::string> FormTest::errors() const {
    std::vector<std::string> out;
    // Before startForm there is no form, and the list of errors is empty.
    if (form_)
        for (const std::u16string& e : form_->window.errors)
            out.push_back(limvar::utf16ToUtf8(e));
    return out;
}

std::optional<std::u16string> FormTest::clipboardText() {
    return form_->clipboard.text;
}

void FormTest::setClipboardText(const std::optional<std::u16string>& text) {
    form_->clipboard.text = text;
}
