#include "app/app_icon.h"
#include "app/form1.h"
#include "app/program.h"
#include "platform/command_line.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpApplication(app);
    TForm1 form(limvar::commandLineArguments(argc, argv));
    form.showCentred();
    return app.exec();
}
