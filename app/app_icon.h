#pragma once

#include <QIcon>

// The program's icon: the installed one of the desktop's icon theme, else the pictures built
// into the program (an uninstalled build).
QIcon appIcon();
