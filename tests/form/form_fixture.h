// A test of the form's commands: a fresh current directory, an ordinary
// day, and the user's moves (press, clickLine, type) with readers of what
// the window shows. The same tests run on three faces: the in-memory face
// (tests/form/memory_form.h); built with LIMVAR_TEST_QT_FACE, the Qt face's real
// window on the offscreen platform, worked with mouse clicks and keys
// (tests/qt/qt_face_form.h); built with LIMVAR_TEST_WIN32_FACE, the Win32
// face's real window, never shown, worked with the messages a user's
// actions send to its native controls.
#pragma once

#include "tests/support/design_names.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if defined(LIMVAR_TEST_WIN32_FACE)
#include "tests/support/counted_beeps.h"
#include "win32/main_window.h"
using FaceForm = CountedBeeps<Win32Form1>;
#elif defined(LIMVAR_TEST_QT_FACE)
#include "tests/qt/qt_face_form.h"
using FaceForm = QtFaceForm;
#else
#include "tests/form/memory_form.h"
using FaceForm = MemoryForm;
#endif

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window as the program does at start (FormCreate runs).
    FaceForm& startForm(const std::string& arguments = {});
    // The same over a list file of these lines, written in UTF-8.
    FaceForm& startWith(const std::vector<std::string>& utf8Lines);
    FaceForm& form() { return *form_; }

    // The user's moves: a click on a button, a label or a menu item.
    void press(TClickable& control);
    void clickLine(int index);
    // What a double click delivers: a click, then the double click.
    void doubleClickLine(int index);
    void type(const std::string& utf8);
    void typeBytes(const std::string& cp1251);
    // The cursor in the box before the character at position, nothing
    // selected.
    void putCursor(std::size_t position);

    // What the window shows; texts in UTF-8.
    std::vector<std::string> listLines() const;
    std::string label1() const;
    std::string label2() const;
    std::string label3() const;
    std::string edit1() const;
    // The box's text as bytes (empty when it holds what the file cannot).
    std::string edit1Bytes() const;
    // The box's selected text.
    std::u16string selectedText() const;
    std::string caption() const;
    int& beeps();
    std::vector<std::string> errors() const; // the texts the error box showed
#ifndef _WIN32
    // How many times the list's content changed (a load, an insertion, a
    // removal), and whether the window was closed; the Windows side's tests
    // ask neither.
    int listUpdates() const;
    bool windowClosed() const;
#endif
#ifndef LIMVAR_TEST_WIN32_FACE
    // The colours the list is drawn in.
    TColor listBackground() const;
    TColor listTextColour() const;
#endif

    // The clipboard the box copies to and pastes from; nothing: no text on
    // it.
    std::optional<std::u16string> clipboardText();
    void setClipboardText(const std::optional<std::u16string>& text);

    TempDir dir;

private:
    // What the face sets up around a test, and takes down after it.
    void setUpFace();
    void tearDownFace();

    std::unique_ptr<FaceForm> form_;
#ifdef LIMVAR_TEST_WIN32_FACE
    void holdClipboard();
    void* clipboardLock_ = nullptr; // a named mutex: one test at a time uses the clipboard
#endif
};

// "Ссылок: N"
std::string countText(int n);

// The names in a folder.
std::set<std::string> entriesOf(const std::string& folder);
