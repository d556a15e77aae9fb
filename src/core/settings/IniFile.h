#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A Windows-style profile file with GBK values. Section and key names match without regard to
// letter case; a write into an existing section keeps that section's spelling.
// The file is read once, when the object is made: reads and the write all work on that one
// state of it, so a write changes only its own keys of what the file held then. A file that
// starts with UTF-8's byte-order mark (an editor's habit) is read as UTF-8, and written in GBK.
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
    // True when something other than a plain file stands at the path (a pipe, a device, a folder):
    // it is not read, and reads as a missing file. A write replaces it.
    bool notAFile() const { return m_notAFile; }

private:
    QList<QByteArray> loadLines() const;
    static void setValue(QList<QByteArray>& lines, const QString& section, const QString& key,
                         const QString& value);
    QString m_path;
    bool m_notAFile = false;
    QList<QByteArray> m_lines;
};
