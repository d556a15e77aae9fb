/*
 * Reads, checks and writes report templates as JSON. load looks at what the path names, opens it
 * without blocking, checks it again, reads at most a bounded number of bytes and hands them to
 * fromJson. fromJson parses into a temporary template, checks each value against the limits below
 * through throwing helpers and turns any throw into an error string. Only a fully valid template
 * replaces *this. save writes toJson's output through FileReplacement.
 */
#include "reporting/ReportTemplate.h"
#include "core/FileReplacement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

const char* const ReportTemplate::DefaultFont = "WenQuanYi Zen Hei";

namespace {
// Must appear as the "format" value; toJson writes it and fromJson refuses any document without
// it.
const char* const FormatName = "feebook-report";

// What a template may ask for. A template is a file anyone can put into the program folder; these
// keep one from asking for pages, copies or objects enough to hang the preview or fill the memory.
// Every range holds what the designer can make and the shipped templates with room to spare.
constexpr qint64 MaxFileBytes = 1024 * 1024;
constexpr int MaxCopies = 99;
constexpr int MaxObjects = 1000;
constexpr double MaxPageMm = 2000;
constexpr double MaxMarginMm = 500;
constexpr double MaxPositionMm = 2000;
// Font sizes in points; 0 is allowed and, for an object, means the template's size.
constexpr double MaxFontPoints = 200;
// Line widths may be negative; the renderer draws them as width 0.
constexpr double MaxLineMm = 50;

// Throws with a readable reason when value lies outside [low, high]; NaN never lies inside.
void within(double value, double low, double high, const QString& what) {
    // 15 significant digits keep the message exact: 2000.0001 shows as itself, not rounded to
    // 2000.
    if (value >= low && value <= high) return;
    throw std::runtime_error(
        QStringLiteral("超出范围：%1为 %2（允许 %3 至 %4）")
            .arg(what, QString::number(value, 'g', 15), QString::number(low), QString::number(high))
            .toStdString());
}

void positive(double value, const QString& what) {
    // Zero and NaN are both rejected.
    if (value > 0) return;
    throw std::runtime_error(QStringLiteral("超出范围：%1为 %2（必须大于 0）")
                                 .arg(what, QString::number(value, 'g', 15))
                                 .toStdString());
}

void checkObject(const ReportObject& o, int index) {
    // The index is reported 1-based.
    const QString which = QStringLiteral("第 %1 个对象的").arg(index + 1);
    within(o.rect.x(), -MaxPositionMm, MaxPositionMm, which + QStringLiteral("左边"));
    within(o.rect.y(), -MaxPositionMm, MaxPositionMm, which + QStringLiteral("上边"));
    // Widths and heights may be negative; the renderer normalizes such rectangles.
    within(o.rect.width(), -MaxPositionMm, MaxPositionMm, which + QStringLiteral("宽"));
    within(o.rect.height(), -MaxPositionMm, MaxPositionMm, which + QStringLiteral("高"));
    within(o.fontSize, 0, MaxFontPoints, which + QStringLiteral("字号"));
    within(o.lineWidth, -MaxLineMm, MaxLineMm, which + QStringLiteral("线宽"));
}
// What is wrong with a text that is no JSON, and where: line and column of the parser's offset.
QString jsonFailure(const QByteArray& data, const QJsonParseError& parse) {
    QString what;
    switch (parse.error) {
    case QJsonParseError::UnterminatedObject:
        what = QStringLiteral("对象没有正确结束（缺少逗号或 }）");
        break;
    case QJsonParseError::MissingNameSeparator:
        what = QStringLiteral("名称后缺少冒号");
        break;
    case QJsonParseError::UnterminatedArray:
        what = QStringLiteral("数组没有正确结束（缺少逗号或 ]）");
        break;
    case QJsonParseError::MissingValueSeparator:
        what = QStringLiteral("缺少逗号");
        break;
    case QJsonParseError::IllegalValue:
        what = QStringLiteral("不是合法的值");
        break;
    case QJsonParseError::TerminationByNumber:
        what = QStringLiteral("文件在数字处意外结束");
        break;
    case QJsonParseError::IllegalNumber:
        what = QStringLiteral("数字不合法");
        break;
    case QJsonParseError::IllegalEscapeSequence:
        what = QStringLiteral("转义序列不合法");
        break;
    case QJsonParseError::IllegalUTF8String:
        what = QStringLiteral("文字不是UTF-8编码（模板文件须以UTF-8编码保存）");
        break;
    case QJsonParseError::UnterminatedString:
        what = QStringLiteral("字符串缺少结尾的引号");
        break;
    case QJsonParseError::MissingObject:
        what = QStringLiteral("逗号后缺少内容");
        break;
    case QJsonParseError::DeepNesting:
        what = QStringLiteral("嵌套层数太多");
        break;
    case QJsonParseError::DocumentTooLarge:
        what = QStringLiteral("内容太多");
        break;
    case QJsonParseError::GarbageAtEnd:
        what = QStringLiteral("内容结束后还有多余的字符");
        break;
    default:
        what = QStringLiteral("格式不正确");
    }
    // The parser's offset counts bytes, so the line is the number of newlines before it plus one.
    const QByteArray before = data.left(parse.offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    // Columns count code points, not bytes: before "ab\né" the offset is 5 bytes, but the column
    // is 2, since é is two bytes and one character.
    const qsizetype column = QString::fromUtf8(before.mid(lineStart)).toUcs4().size() + 1;
    return QStringLiteral("不是正确的JSON格式，第 %1 行第 %2 列%3")
        .arg(before.count('\n') + 1)
        .arg(column)
        .arg(QStringLiteral("：") + what);
}

// Why a template file could not be opened.
QString openFailure(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("文件不存在");
    case EACCES:
    // Both errors mean the file cannot be read by this user and share one message.
    case EPERM:
        return QStringLiteral("没有读取该文件的权限");
    default:
        // Any other error shows its number.
        return QStringLiteral("无法打开文件（系统错误代码 %1）").arg(error);
    }
}

const char* const NotAFile = "不是普通文件（而是管道、设备或文件夹等），不能作为报表模板读取";
} // namespace

// The default font is set here and also used when a template names no font.
ReportTemplate::ReportTemplate() : fontFamily(QString::fromLatin1(DefaultFont)) {}

// Names match without regard to case; with duplicate names the first wins, and no match gives
// null.
ReportObject* ReportTemplate::FindObject(const QString& name) {
    for (ReportObject& o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

const ReportObject* ReportTemplate::FindObject(const QString& name) const {
    // Reuses the non-const search; nothing is changed through the cast.
    return const_cast<ReportTemplate*>(this)->FindObject(name);
}

bool ReportTemplate::operator==(const ReportTemplate& o) const {
    // Every stored field takes part, objects included; the page view relies on this to decide when
    // to lay a page out again.
    return pageSize == o.pageSize && margins == o.margins && fontFamily == o.fontFamily &&
           fontSize == o.fontSize && dataset == o.dataset && copies == o.copies &&
           copyOffset == o.copyOffset && objects == o.objects;
}

QByteArray ReportTemplate::toJson() const {
    QJsonObject root;
    root["format"] = QString::fromLatin1(FormatName);
    root["version"] = 1;
    root["page"] =
        QJsonObject{{"width", pageSize.width()}, {"height", pageSize.height()}, {"left", margins.left()},
                    {"top", margins.top()},      {"right", margins.right()},    {"bottom", margins.bottom()}};
    root["font"] = QJsonObject{{"family", fontFamily}, {"size", fontSize}};
    root["dataset"] = dataset;
    // With a single copy no copies block is written, so the offset reads back as 0.
    if (copies > 1) root["copies"] = QJsonObject{{"count", copies}, {"offset", copyOffset}};
    QJsonArray list;
    for (const ReportObject& o : objects)
        list.append(o.toJson());
    root["objects"] = list;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportTemplate::fromJson(const QByteArray& data, QString* error) {
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = jsonFailure(data, parse);
        return false;
    }
    // A document whose top is an array yields an empty object here and fails the format check.
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != QLatin1String(FormatName)) {
        *error =
            QStringLiteral("不是本程序的报表模板（缺少 \"format\": \"%1\"）").arg(QLatin1String(FormatName));
        return false;
    }
    // Everything is built in a temporary, so a failure part-way leaves *this unchanged.
    ReportTemplate t;
    try {
        const QJsonObject page = root.value("page").toObject();
        // A missing size reads as 210 × 297 mm.
        t.pageSize = QSizeF(page.value("width").toDouble(210), page.value("height").toDouble(297));
        t.margins = QMarginsF(page.value("left").toDouble(), page.value("top").toDouble(),
                              page.value("right").toDouble(), page.value("bottom").toDouble());
        // within alone would accept 0; positive is checked first to reject it with its own
        // message.
        positive(t.pageSize.width(), QStringLiteral("纸张宽"));
        positive(t.pageSize.height(), QStringLiteral("纸张高"));
        within(t.pageSize.width(), 0, MaxPageMm, QStringLiteral("纸张宽"));
        within(t.pageSize.height(), 0, MaxPageMm, QStringLiteral("纸张高"));
        for (double m : {t.margins.left(), t.margins.top(), t.margins.right(), t.margins.bottom()})
            within(m, 0, MaxMarginMm, QStringLiteral("页边距"));
        const QJsonObject font = root.value("font").toObject();
        t.fontFamily = font.value("family").toString(QString::fromLatin1(DefaultFont));
        t.fontSize = font.value("size").toDouble(10);
        within(t.fontSize, 0, MaxFontPoints, QStringLiteral("字号"));
        t.dataset = root.value("dataset").toString();
        const QJsonObject copiesJson = root.value("copies").toObject();
        // Read as a number first: a count past the integers would otherwise read as the default.
        const double copyCount = copiesJson.value("count").toDouble(1);
        within(copyCount, 0, MaxCopies, QStringLiteral("份数"));
        // Counts from 0 to 99 pass; 0 and 0.5 become 1, and 2.7 becomes 2.
        t.copies = qMax(1, int(copyCount));
        t.copyOffset = copiesJson.value("offset").toDouble();
        within(t.copyOffset, 0, MaxPageMm, QStringLiteral("每份下移"));
        const QJsonArray objectList = root.value("objects").toArray();
        // The count is checked before any object is parsed.
        within(objectList.size(), 0, MaxObjects, QStringLiteral("对象个数"));
        for (const QJsonValue& v : objectList) {
            const QJsonObject json = v.toObject();
            try {
                // An object's own failure is thrown again with its 1-based position and up to 40
                // characters of its name.
                t.objects.append(ReportObject::fromJson(json));
            } catch (const std::runtime_error& e) {
                const QString name = json.value("name").toString().left(40);
                throw std::runtime_error(
                    QStringLiteral("第 %1 个对象%2的%3")
                        .arg(t.objects.size() + 1)
                        .arg(name.isEmpty() ? QString() : QStringLiteral("（%1）").arg(name),
                             QString::fromUtf8(e.what()))
                        .toStdString());
            }
            // Checked only after fromJson succeeded and appended it, so the last object is the one
            // just read.
            checkObject(t.objects.last(), int(t.objects.size()) - 1);
        }
    } catch (const std::runtime_error& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    *this = t;
    return true;
}

bool ReportTemplate::load(const QString& path, QString* error) {
    // Only a regular file is read: opening a pipe would wait for a writer for good, and a device
    // never ends. What is found under the name is looked at first and opened without waiting.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // A failing stat, such as for a missing file, is not an error here; open below reports the
    // reason.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *error = QString::fromUtf8(NotAFile);
        return false;
    }
    // O_NONBLOCK stops the open of a FIFO from waiting for a writer; O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = openFailure(errno);
        return false;
    }
    // Looked at again once open, should the name have been given to something else meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = QString::fromUtf8(NotAFile);
        return false;
    }
    QFile f;
    // From here the QFile owns the descriptor and closes it; only a failed open closes it by hand.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = openFailure(EIO);
        return false;
    }
    // Read no more than a template can hold, whatever the file's size.
    const QByteArray data = f.read(MaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        *error = QStringLiteral("读取文件时出错");
        return false;
    }
    if (data.size() > MaxFileBytes) {
        *error = QStringLiteral("超出范围：文件大于 %1 字节").arg(MaxFileBytes);
        return false;
    }
    // The bytes are parsed only after all file checks have passed.
    return fromJson(data, error);
}

bool ReportTemplate::save(const QString& path, QString* error) const {
    // A failed save never leaves half a template behind: the old one stays as it was.
    const QByteArray data = toJson();
    FileReplacement f(path);
    // A failure of any of open, write or commit reports the FileReplacement's own error text.
    if (!f.open() || !f.write(data) || !f.commit(data.size())) {
        *error = f.errorString();
        return false;
    }
    return true;
}
