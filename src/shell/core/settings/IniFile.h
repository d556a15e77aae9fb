#pragma once
#include <QByteArray>
#include <QString>

// A Windows-style profile file with GBK values. Section and key names match without regard to
// letter case; a write into an existing section keeps that section's spelling.
class IniFile {
public:
    explicit IniFile(QString path);

    // Returns the value, or defaultValue when the key is absent. Values are cut at 2047 bytes.
    QString read(const QString& section, const QString& key, const QString& defaultValue) const;
    // Writes one key at once to the file, the value as one line (line breaks become blanks);
    // throws AppError "Unable to write to <path>" on failure.
    void write(const QString& section, const QString& key, const QString& value);

    const QString& path() const { return m_path; }

private:
    QList<QByteArray> loadLines() const;
    QString m_path;
};
