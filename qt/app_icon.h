// The program's icon, for the window and the application: every size the
// build made from the one SVG, so that it is sharp at every scale.
#pragma once

#include <QIcon>

QIcon appIcon();
