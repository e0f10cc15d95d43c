// login.ini as found on disk: read, the login window's members looked up, written back and
// read again with the same values.
#include <cstdint>
#include <cstdlib>

#include <QFile>
#include <QTemporaryDir>

#include "fuzz_input.h"
#include "ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so one folder serves every input and both files are overwritten on each run.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("login.ini"));
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    {
        QFile file(path);
        // Truncate clears the previous input, so a shorter input leaves no old tail behind.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    IniFile ini;
    // Loading any bytes at all must succeed; a refusal counts as a failure.
    if (!ini.load(path))
        std::abort();
    const QString section = QStringLiteral("loginCfG");
    const QString keys[] = {QStringLiteral("auto"), QStringLiteral("user"), QStringLiteral("password")};
    std::optional<QString> before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = ini.value(section, keys[i]);
    // auto goes back as read, or as "0" when it was missing.
    ini.setValue(section, QStringLiteral("auto"), before[0].value_or(QStringLiteral("0")));
    if (!ini.save(copy))
        std::abort();
    IniFile again;
    if (!again.load(copy))
        std::abort();
    // Starts at 1: auto may have been rewritten as "0" above. user and password must come back
    // exactly as first read, absent ones included.
    for (int i = 1; i < 3; ++i)
        if (again.value(section, keys[i]) != before[i])
            std::abort();
    return 0;
}
