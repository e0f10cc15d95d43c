// A downloaded archive unpacked by ZipToFile: never a crash, and never a file outside the
// target folder, whatever the entry names say.
#include <cstdint>
#include <cstdlib>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "fuzz_input.h"
#include "server_access.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        std::abort();
    const QString zipName = scratch.filePath(QStringLiteral("input.zip"));
    {
        QFile zip(zipName);
        if (!zip.open(QIODevice::WriteOnly) || zip.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const QString target = scratch.filePath(QStringLiteral("target/inner"));
    try {
        TMyFun::ZipToFile(zipName, target);
    } catch (const FileError&) {
    }
    // Beside the target folder only the archive and the folder itself may exist.
    QDirIterator it(scratch.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != zipName && path != scratch.filePath(QStringLiteral("target")) && path != target &&
            !path.startsWith(target + QLatin1Char('/')))
            std::abort();
    }
    return 0;
}
