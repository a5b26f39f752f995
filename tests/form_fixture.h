// A test of the form's commands on the in-memory face: a fresh current
// directory, an ordinary day, and the user's moves (press, clickLine, type)
// with readers of what the window shows.
#pragma once

#include "tests/memory_form.h"
#include "tests/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window as the program does at start (FormCreate runs).
    MemoryForm& startForm(const std::string& arguments = {});
    MemoryForm& form() { return *form_; }

    // The user's moves.
    static void press(TClickable& control) { control.Click(); }
    void clickLine(int index);
    // What a double click delivers: a click, then the double click.
    void doubleClickLine(int index);
    void type(const std::string& utf8);
    void typeBytes(const std::string& cp1251);

    // What the window shows; texts in UTF-8.
    std::vector<std::string> listLines() const;
    std::string label1() const;
    std::string label2() const;
    std::string label3() const;
    std::string edit1() const;
    // The box's text as bytes (empty when it holds what the file cannot).
    std::string edit1Bytes() const;
    std::string caption() const;
    int& beeps() { return form_->window.beeps; }
    std::vector<std::string> errors() const; // the texts the error box showed

    TempDir dir;

private:
    std::unique_ptr<MemoryForm> form_;
};

// "Ссылок: N"
std::string countText(int n);

// The names in a folder.
std::set<std::string> entriesOf(const std::string& folder);
