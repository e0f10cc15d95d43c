#pragma once

#include <QString>

// Every user-facing box of the program goes through the installed service: the widget layer
// installs the real dialogs at start-up; tests observe and answer them there.
class DialogService
{
public:
    virtual ~DialogService() = default;

    virtual void notify(const QString& text) = 0;      // notification dialog (TForm_Showmessage)
    virtual void inform(const QString& text) = 0;      // information box, "确定"
    virtual bool ask(const QString& text) = 0;         // question box, "是"/"否"; true only for Yes
    virtual void standardBox(const QString& text) = 0; // the toolkit's standard message box

    // The service in use (nullptr until one is installed; calls then only log a warning).
    static DialogService* current();
    static void install(DialogService* service);
};
