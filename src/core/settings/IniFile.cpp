#include "core/settings/IniFile.h"
#include "core/Errors.h"
#include "core/FileReplacement.h"
#include "core/text/Gbk.h"
#include "core/text/LineBreaks.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr int MaxValueBytes = 2047;

bool sectionHeader(const QByteArray& line, QByteArray* name) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('[') || !t.contains(']')) return false;
    *name = t.mid(1, t.indexOf(']') - 1).trimmed();
    return true;
}

bool sameName(const QByteArray& stored, const QString& wanted) {
    return Gbk::decode(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

bool keyLine(const QByteArray& line, QByteArray* key, QByteArray* value) {
    const int eq = line.indexOf('=');
    if (eq <= 0 || line.trimmed().startsWith(';')) return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {
    const QFileInfo at(m_path);
    // Opening a pipe to read waits for a writer, maybe for ever.
    m_notAFile = at.exists() && !at.isFile();
    if (!m_notAFile) m_lines = loadLines();
}

QList<QByteArray> IniFile::loadLines() const {
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = Gbk::encode(QString::fromUtf8(bytes.mid(3)));
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString IniFile::read(const QString& section, const QString& key, const QString& defaultValue) const {
    return value(section, key).value_or(defaultValue);
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    bool inSection = false;
    for (const QByteArray& line : m_lines) {
        QByteArray name, k, v;
        if (sectionHeader(line, &name)) {
            inSection = sameName(name, section);
            continue;
        }
        if (inSection && keyLine(line, &k, &v) && sameName(k, key)) {
            // Quotes around a whole value are not part of it, as with the profile functions.
            if (v.size() >= 2 &&
                ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
                v = v.mid(1, v.size() - 2);
            if (v.size() > MaxValueBytes) {
                v.truncate(MaxValueBytes);
                // Do not leave half of a two-byte character at the end.
                int lead = 0;
                for (int i = 0; i < v.size(); ++i) {
                    if (uchar(v[i]) >= 0x81 && i + 1 < v.size()) {
                        ++i;
                    } else if (uchar(v[i]) >= 0x81) {
                        lead = 1;
                    }
                }
                if (lead) v.chop(1);
            }
            return Gbk::decode(v);
        }
    }
    return std::nullopt;
}

void IniFile::setValue(QList<QByteArray>& lines, const QString& section, const QString& key,
                       const QString& value) {
    // A line break would end the value early and leave the rest as a stray line; the value is
    // written as one line instead (see withoutLineBreaks), and so reads back whole.
    const QByteArray newLine = Gbk::encode(key) + '=' + Gbk::encode(withoutLineBreaks(value));
    int sectionStart = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        QByteArray name, k, v;
        if (sectionHeader(lines[i], &name)) {
            if (sectionStart >= 0) break;
            if (sameName(name, section)) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0) continue;
        if (!lines[i].trimmed().isEmpty()) insertAt = i + 1;
        if (keyLine(lines[i], &k, &v) && sameName(k, key)) {
            lines[i] = newLine;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QByteArray());
            lines.append('[' + Gbk::encode(section) + ']');
            lines.append(newLine);
        } else {
            lines.insert(insertAt, newLine);
        }
    }
}

void IniFile::write(const QString& section, const QList<QPair<QString, QString>>& keyValues) {
    QList<QByteArray> lines = m_lines;
    for (const auto& [key, text] : keyValues)
        setValue(lines, section, key, text);
    // The file is replaced as a whole, which would also replace a file marked read-only. What a
    // link leads to is not this file: the link itself is replaced.
    const QFileInfo old(m_path);
    const bool readOnly = !old.isSymLink() && old.isFile() && !(old.permissions() & QFileDevice::WriteOwner);
    QByteArray data;
    for (const QByteArray& l : lines)
        data += l + "\r\n";
    FileReplacement f(m_path);
    if (readOnly || !f.open() || !f.write(data) || !f.commit(data.size()))
        throw AppError(QStringLiteral("Unable to write to %1").arg(m_path));
    m_lines = lines;
}
