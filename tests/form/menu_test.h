// The tests of the items of "Сеть" and "Прочее": the window started in a
// fresh folder, the items by their design names, the companions that
// record how they were started, and the dial-up setup put back after each
// test. On Linux the pages go to a recording xdg-open and the links are
// stand-in pppd processes under a run directory of the test's own.
#pragma once

#include "net/dialup.h"
#include "tests/form/form_fixture.h"
#include "tests/support/program_fakes.h"

#include <stdexcept>

#ifndef _WIN32
#include "tests/support/fake_opener.h"
#endif

class MenuTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        std::filesystem::create_directory(bin);
        startForm();
    }
    void TearDown() override {
        limvar::setDialUpSetup(std::nullopt);
        FormTest::TearDown();
    }

    // The menu item of that name.
    TMenuItem& item(const std::string& name) {
        for (const layout::MenuItem& m : layout::kMenuItems)
            if (m.name == name)
                return form().item(m.id);
        throw std::invalid_argument("no menu item " + name);
    }

    std::string full(const std::string& name) const { return (dir.path() / name).string(); }

    std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::path started = dir.path() / "started";

    // A companion at that path that records how it was started into
    // started: on Linux a script, on Windows the recording program.
    void placeCompanion(const std::filesystem::path& at) {
#ifdef _WIN32
        std::filesystem::copy_file(LIMVAR_RECORDING_PROGRAM, at);
#else
        writeRecorder(at, started);
#endif
    }

#ifdef _WIN32
    ScopedEnv path{"PATH", fsName(bin)};
    ScopedEnv recordTo{"LIMVAR_TEST_RECORD", fsName(started)};
    // What the fake dial-up library was asked, and how it answers.
    std::string calls = (dir.path() / "calls").string();
    ScopedEnv callLog{"FAKE_RAS_LOG", calls};
    ScopedEnv noLink{"FAKE_RAS_SCRIPT", std::string("connections=0")};
#else
    // What xdg-open was given, once it has run.
    std::optional<std::vector<std::string>> openedWith() {
        return opener.received();
    }

    std::filesystem::path run = dir.path() / "run";
    // PATH: the fake opener's folder, bin, and the system's folders (the
    // fake opener's script needs mv).
    ScopedEnv path{"PATH", bin.string() + ":/usr/bin:/bin"};
    FakeOpener opener;
    ScopedEnv runDirectory{"LIMVAR_PPP_RUN_DIR", run.string()};
#endif
};
