#include <QApplication>
#include <QIcon>

#include "cookie_store.h"
#include "dialogs.h"
#include "main_form.h"
#include "main_skin_res.h"

int main(int argc, char* argv[])
{
    // No Qt::AA_ShareOpenGLContexts here: it makes an OpenGL context at start. The embedded
    // browser's shared context is made when its module is loaded (web_tabs_loader.h).
    QApplication app(argc, argv);
    // The name picks the config folder. No display name: Qt would append it to every window
    // title, and each window sets its whole title itself.
    QApplication::setApplicationName(QStringLiteral("kelvra"));
    // The installed desktop entry and icon (the window manager matches the two).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelvra.Kelvra"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kelvra.Kelvra")));

    // Start-up order: skin, data module (the one cookie store), main window.
    TMainSkinRes skin(app);
    TDM1 dm;
    WidgetDialogs dialogs;
    DialogService::install(&dialogs);

    int status = 0;
    {
        TMainForm form;
        // No accepted login: the program ends without ever showing the main window.
        if (form.FormCreate()) {
            form.show();
            status = QApplication::exec();
        }
    }
    DialogService::install(nullptr);
    return status;
}
