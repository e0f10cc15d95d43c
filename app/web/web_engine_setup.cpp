/*
 * Turns the engine's sandbox off for the effective root user only, never overriding an existing
 * setting.
 */
#include "web_engine_setup.h"

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

void prepareWebEngine()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}
