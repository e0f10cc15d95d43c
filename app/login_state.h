#pragma once

#include <QString>

// Program-wide login state, set by the login window and read by the main window's login gate
// and the rankings tab (the personal results page is requested for loginUser).
extern bool loginOk;
extern QString loginUser;
