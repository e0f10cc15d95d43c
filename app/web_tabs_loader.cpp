#include "web_tabs_loader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "controls.h"
#include "module_loader.h"

// Qt's own modules set the global share context through this function, which Qt exports but
// declares only in a private header.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace web_tabs {

namespace {

QOpenGLContext* g_shareContext = nullptr;

void deleteShareContext()
{
    if (QOpenGLContext::globalShareContext() == g_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}

// The browser draws with OpenGL contexts that share with one global context. A program that
// links Qt WebEngine gets it at start (Qt::AA_ShareOpenGLContexts); here it is made just before
// the engine is loaded, which is when the engine looks for it (loaded without one, it would
// draw without OpenGL). Creating it loads the system's OpenGL driver: that cost now falls on
// the first browser tab, not on the login window.
void makeShareContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    g_shareContext = new QOpenGLContext;
    g_shareContext->setFormat(QSurfaceFormat::defaultFormat());
    g_shareContext->create(); // without OpenGL the browser falls back to drawing in software
    qt_gl_set_global_share_context(g_shareContext);
    qAddPostRoutine(deleteShareContext);
    // Qt::AA_ShareOpenGLContexts is not set: Qt refuses it once the application runs, and the
    // engine and the windows' OpenGL share with the global context whenever there is one.
}

} // namespace

const Factory* load(QString* error)
{
    static const Factory* loaded = nullptr;
    if (loaded)
        return loaded;
    makeShareContext();
    const auto entry = reinterpret_cast<Entry>(modules::entry(QStringLiteral(KELVRA_WEB_MODULE), entryName, error));
    loaded = entry ? entry() : nullptr;
    return loaded;
}

QWidget* create(Tab tab, const Host& host)
{
    QString error;
    const Factory* factory = load(&error);
    if (!factory) {
        qWarning("web tabs: %s", qPrintable(error));
        QLabel* label = controls::label(QStringLiteral("webModuleError"),
                                        QStringLiteral("网页组件未能加载：%1").arg(error), nullptr);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        return label;
    }
    return tab == Tab::Site ? factory->webSiteTab(host) : factory->rankingsTab(host);
}

} // namespace web_tabs
