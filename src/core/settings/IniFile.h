#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A Windows-style profile file with GBK values. Section and key names match without regard to
// letter case; a write into an existing section keeps that section's spelling.
// The file is read once, when the object is made: reads and the write all work on that one
// state of it, so a write changes only its own keys of what the file held then.
class IniFile {
public:
    explicit IniFile(QString path);

    // The value, or nullopt when the key is absent. Values are cut at 2047 bytes.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Returns the value, or defaultValue when the key is absent.
    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    // Sets the keys in their order, each value as one line (line breaks become blanks), and
    // replaces the file once: it holds all of them or, on failure, stays as it was. Throws
    // AppError "Unable to write to <path>" on failure.
    void write(const QString& section, const QList<QPair<QString, QString>>& keyValues);

    const QString& path() const { return m_path; }

private:
    QList<QByteArray> loadLines() const;
    static void setValue(QList<QByteArray>& lines, const QString& section, const QString& key,
                         const QString& value);
    QString m_path;
    QList<QByteArray> m_lines;
};
