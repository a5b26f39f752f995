// A test of the real window: a fresh current directory, beeps counted, the
// error box replaced by a recorder, and helpers to read the controls.
#pragma once

#include "app/accel_label.h"
#include "app/address_box.h"
#include "app/form1.h"
#include "app/list_box.h"
#include "tests/temp_dir.h"

#include <QLineEdit>
#include <QStringList>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window as the program does at start (FormCreate runs).
    TForm1& startForm(const std::string& arguments = {});
    TForm1& form() { return *form_; }

    // The list's lines as bytes, in order.
    std::vector<std::string> listLines() const;
    // Clicks on a line as the user would.
    void clickLine(int index);
    QString label1() const { return form_->Label1->text(); }
    QString label2() const { return form_->Label2->text(); }
    // The whole text of the address box.
    QString edit1() const { return form_->Edit1->address(); }

    static int beeps;
    static QStringList errors; // the texts the error box would have shown

    TempDir dir;

private:
    std::unique_ptr<TForm1> form_;
};

// "Ссылок: N"
QString countText(int n);
