/*
 * Keeps an INI file in m_sections, a list of sections in file order, each with an ordered list of
 * key/value entries. load rebuilds the list from the file and save writes it back in the same
 * order. value and setValue find entries by section and key through find, ignoring case. save
 * quotes values where needed so that load reads them back unchanged.
 */
#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

bool IniFile::load(const QString& path)
{
    // This is cleared first, so a failed open leaves an empty list rather than the contents of a
    // file loaded earlier.
    m_sections.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();

    // The bytes are decoded as UTF-8 first. On any decoding error the whole file is decoded again
    // as GB18030 if this Qt build provides that codec; otherwise the UTF-8 result with its errors
    // is kept.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder gb("GB18030");
        if (gb.isValid())
            text = gb.decode(bytes);
    }
    // Without this, a byte-order mark would become part of the first section or key name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    Section* current = nullptr;
    // Lines are split on '\n' only. The '\r' of CRLF files goes away with trimmed().
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated section header reopens the existing section, so its keys merge into that
            // section.
            current = find(name);
            if (!current) {
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines before any section header are dropped, as are lines with no '=' (eq is -1) and
        // lines with an empty key (eq is 0).
        if (!current || eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // One pair of enclosing quotes is removed, and the blanks inside them are kept: `k=" a "`
        // yields the value " a ".
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const QString key = line.left(eq).trimmed();
        bool replaced = false;
        // For a duplicate key the last value wins, but the entry stays where the key first
        // appeared.
        for (Entry& e : current->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.append(Entry{key, value});
    }
    return true;
}

namespace {

// A value as written: quoted when reading it back would otherwise change it (load trims blanks
// and takes off one pair of enclosing quotes).
QString written(const QString& value)
{
    // Examples: " x" is written as `" x"`, and `"q"` is written as `""q""`, which load strips back
    // to `"q"`. An empty value is never quoted.
    const bool quote = !value.isEmpty() &&
                       (value.front().isSpace() || value.back().isSpace() ||
                        (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))));
    return quote ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace

bool IniFile::save(const QString& path) const
{
    QString text;
    for (const Section& s : m_sections) {
        // A blank line separates sections.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            text += e.key + QLatin1Char('=') + written(e.value) + QLatin1Char('\n');
    }
    // The folder is created so that a first save into a configuration folder that does not exist
    // yet can succeed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside and renamed over the old file: a crash never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // The old file is replaced only if commit succeeds, and the return value reports whether it
    // did.
    return file.commit();
}

// Returns the first entry matching the key. nullopt tells an absent key apart from an empty value.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    if (const Section* s = find(section)) {
        for (const Entry& e : s->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
        }
    }
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // One line per key: a line break in a value would start a new key.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A new section is appended at the end, so existing sections keep their order in save.
    Section* s = find(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (Entry& e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = clean;
            return;
        }
    }
    s->entries.append(Entry{key, clean});
}

IniFile::Section* IniFile::find(const QString& section)
{
    for (Section& s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    // The const overload reuses the non-const search, which only reads.
    return const_cast<IniFile*>(this)->find(section);
}
