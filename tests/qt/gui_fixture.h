// A test of the Qt face: the real window in a fresh current directory, beeps
// counted, the error box replaced by a recorder, and the user's moves.
#pragma once

#include "qt/accel_label.h"
#include "qt/controls.h"
#include "qt/list_box.h"
#include "qt/main_window.h"
#include "tests/support/counted_beeps.h"
#include "tests/support/design_names.h"
#include "tests/support/temp_dir.h"

#include <QLineEdit>
#include <QPushButton>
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
    QtForm1& startForm(const std::string& arguments = {});
    QtForm1& form() { return *form_; }

    // The list's lines as bytes, in order.
    std::vector<std::string> listLines() const;
    // Clicks on a line, or a button, as the user would.
    void clickLine(int index);
    static void press(QPushButton* button);
    QString label1() const { return form_->get<Label1>().text(); }
    QString label2() const { return form_->get<Label2>().text(); }
    // The whole text of the address box.
    QString edit1() const { return form_->get<Edit1>().address(); }

    int beeps() const { return form_->beeps; }
    static QStringList errors; // the texts the error box would have shown

    TempDir dir;

private:
    std::unique_ptr<CountedBeeps<QtForm1>> form_;
};

// "Ссылок: N"
QString countText(int n);
