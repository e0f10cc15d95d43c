/*
 * Defines the shared login flag, initially false, and the logged-in user's name.
 */
#include "login_state.h"

bool loginOk = false;
QString loginUser;
