/*
 * Routes the program's user-facing messages to the installed DialogService, or logs a warning when
 * none is installed. ShowMessage also keeps at most one notification open at a time through a
 * file-level flag.
 */
#include "dialog_service.h"

#include <QtGlobal>

#include "server_access.h"

namespace {

DialogService* g_service = nullptr;
// True only while service->notify is running inside ShowMessage.
bool g_notificationOpen = false;

} // namespace

DialogService* DialogService::current()
{
    return g_service;
}

void DialogService::install(DialogService* service)
{
    g_service = service;
}

void TMyFun::ShowMessage(const QString& str)
{
    DialogService* service = DialogService::current();
    if (!service) {
        qWarning("ShowMessage: %s", qUtf8Printable(str));
        return;
    }
    // One notification at a time: a timer or a background wait may get here while one is open;
    // that later message is dropped.
    if (g_notificationOpen)
        return;
    g_notificationOpen = true;
    // The guard clears the flag when ShowMessage leaves, even if notify throws, so a failed dialog
    // does not block all later notifications.
    struct Reset
    {
        ~Reset() { g_notificationOpen = false; }
    } reset;
    service->notify(str);
}

void TMyFun::ShowMessage2(const QString& str)
{
    if (DialogService* service = DialogService::current())
        service->inform(str);
    else
        qWarning("ShowMessage2: %s", qUtf8Printable(str));
}

bool TMyFun::AskQuestion(const QString& str)
{
    if (DialogService* service = DialogService::current())
        return service->ask(str);
    // Without a service every question is answered No, so callers take their negative path.
    qWarning("AskQuestion (no dialogs, answered No): %s", qUtf8Printable(str));
    return false;
}

void TMyFun::StandardMessage(const QString& str)
{
    if (DialogService* service = DialogService::current())
        service->standardBox(str);
    else
        qWarning("StandardMessage: %s", qUtf8Printable(str));
}
