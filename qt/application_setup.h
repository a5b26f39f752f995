// What the application object carries: title, version, icon, font, beep.
#pragma once

class QApplication;

void setUpApplication(QApplication& app);
