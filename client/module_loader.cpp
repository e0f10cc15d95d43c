#include "module_loader.h"
#include "module_dir.h"

#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace modules {

QString path(const QString& fileName)
{
    if (QDir::isAbsolutePath(fileName))
        return fileName;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KELVRA_MODULE_DIR "/") + fileName);
}

Function entry(const QString& fileName, const char* entryName, QString* error)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    QLibrary library(path(fileName));
    // What a module links (Qt WebEngine, the sound system) cannot always be unloaded safely.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto function = reinterpret_cast<Function>(library.resolve(entryName));
    if (!function && error)
        *error = library.errorString();
    return function;
}

} // namespace modules
