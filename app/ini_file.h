#pragma once

#include <QList>
#include <QString>

#include <optional>

// A small Windows-style INI file: "[section]" lines and "key=value" lines; section and key
// names compare without regard to case, values are trimmed. Read as UTF-8 (GB18030 when the
// bytes are not valid UTF-8, as older files written on Chinese Windows are); written as UTF-8,
// atomically, keeping sections and keys this program does not know.
class IniFile
{
public:
    // False when the file exists but cannot be read; a missing file is an empty, readable one.
    bool load(const QString& path);
    bool save(const QString& path) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;

    QList<Section> m_sections;
};
