// The program as a user starts it, for timing in a fresh process:
//   limvar_startup_probe ACTION [ARGUMENTS]
// starts the window in the current folder exactly as limvar does and, once
// the count line has been painted, writes "painted" to standard output.
// ACTION then says what else to time, from the press to the next paint of
// the count line, reported as "done NANOSECONDS". Last comes "use" with the
// process's minor and major page faults and its peak memory in KiB.
//   start      nothing more
//   showall    "Показать Все"
//   delete N   "Удалить запись" on line N
//   naive      a shown QListWidget filled the way an item list is (one
//              addItem a line), until laid out and painted
//   model      the same list file loaded into the window's list, until painted
#include "form/link_commands.h"
#include "links/list_file.h"
#include "qt/accel_label.h"
#include "qt/application_setup.h"
#include "qt/controls.h"
#include "qt/error_dialog.h"
#include "qt/list_box.h"
#include "qt/main_window.h"
#include "qt/qt_text.h"
#include "tests/support/design_names.h"
#include "tests/support/list_lines.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

// Calls done once after the watched widget's next paint has finished.
class AfterPaint : public QObject {
public:
    AfterPaint(QWidget* watched, std::function<void()> done) : done_(std::move(done)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && done_) {
            watched->removeEventFilter(this);
            // The paint itself runs after this filter; what follows it, once
            // the event loop is back.
            QTimer::singleShot(0, [d = std::exchange(done_, {})] { d(); });
        }
        return false;
    }

private:
    std::function<void()> done_;
};

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// This process's own page faults and peak memory: a parent cannot see them,
// as its fork counts the parent's memory until the exec.
void reportUse() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    long peakKiB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peakKiB = std::atol(line.c_str() + 6);
    std::printf("use %ld %ld %ld\n", usage.ru_minflt, usage.ru_majflt, peakKiB);
    std::fflush(stdout);
}

void reportSince(Clock::time_point start) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
    std::printf("done %lld\n", static_cast<long long>(ns.count()));
    reportUse();
    QApplication::quit();
}

// Times what press() sets going until widget has painted again (a list
// paints in its viewport).
void timeUntilPainted(QWidget* widget, const std::function<void()>& press) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        widget = area->viewport();
    const auto start = Clock::now();
    new AfterPaint(widget, [start] { reportSince(start); });
    press();
    widget->update();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s start|showall|delete N|naive|model\n", argv[0]);
        return 2;
    }
    const std::string action = argv[1];
    QApplication app(argc, argv);
    setUpApplication(app);
    setErrorSink([](const QString& text) {
        std::fprintf(stderr, "error: %s\n", text.toUtf8().constData());
    });
    QtForm1 form(action == "naive" || action == "model" ? "/1" : "");
    AfterPaint painted(&form.get<Label2>(), [&] {
        say("painted");
        if (action == "start") {
            reportUse();
            QApplication::quit();
        } else if (action == "showall") {
            timeUntilPainted(&form.get<Label2>(), [&] { form.get<Button6>().click(); });
        } else if (action == "delete" && argc > 2) {
            form.get<ListBox1>().SetItemIndex(std::atoi(argv[2]));
            timeUntilPainted(&form.get<Label2>(), [&] { form.get<Button8>().click(); });
        } else if (action == "model") {
            timeUntilPainted(&form.get<ListBox1>(), [] { LoadLinkList(); });
        } else if (action == "naive") {
            auto* list = new QListWidget(&form);
            list->setGeometry(form.get<ListBox1>().geometry());
            list->show();
            timeUntilPainted(list, [list] {
                for (std::string& line : limvar::readListFile().lines)
                    list->addItem(fromCp1251(line));
            });
        } else {
            std::fprintf(stderr, "unknown action %s\n", action.c_str());
            QApplication::exit(2);
        }
    });
    form.showCentred();
    return app.exec();
}
