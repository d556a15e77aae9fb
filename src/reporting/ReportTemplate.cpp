#include "reporting/ReportTemplate.h"
#include "shell/core/FileReplacement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

const char* const ReportTemplate::DefaultFont = "WenQuanYi Zen Hei";

namespace {
const char* const FormatName = "feebook-report";
}

ReportTemplate::ReportTemplate() : fontFamily(QString::fromLatin1(DefaultFont)) {}

ReportObject* ReportTemplate::FindObject(const QString& name) {
    for (ReportObject& o : objects)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

const ReportObject* ReportTemplate::FindObject(const QString& name) const {
    return const_cast<ReportTemplate*>(this)->FindObject(name);
}

bool ReportTemplate::operator==(const ReportTemplate& o) const {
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
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = parse.errorString();
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != QLatin1String(FormatName)) {
        *error = QStringLiteral("not a report template");
        return false;
    }
    ReportTemplate t;
    try {
        const QJsonObject page = root.value("page").toObject();
        t.pageSize = QSizeF(page.value("width").toDouble(210), page.value("height").toDouble(297));
        t.margins = QMarginsF(page.value("left").toDouble(), page.value("top").toDouble(),
                              page.value("right").toDouble(), page.value("bottom").toDouble());
        if (t.pageSize.width() <= 0 || t.pageSize.height() <= 0)
            throw std::runtime_error("page size must be positive");
        const QJsonObject font = root.value("font").toObject();
        t.fontFamily = font.value("family").toString(QString::fromLatin1(DefaultFont));
        t.fontSize = font.value("size").toDouble(10);
        t.dataset = root.value("dataset").toString();
        const QJsonObject copiesJson = root.value("copies").toObject();
        t.copies = qMax(1, copiesJson.value("count").toInt(1));
        t.copyOffset = copiesJson.value("offset").toDouble();
        for (const QJsonValue& v : root.value("objects").toArray())
            t.objects.append(ReportObject::fromJson(v.toObject()));
    } catch (const std::runtime_error& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
    *this = t;
    return true;
}

bool ReportTemplate::load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    return fromJson(f.readAll(), error);
}

bool ReportTemplate::save(const QString& path, QString* error) const {
    // A failed save never leaves half a template behind: the old one stays as it was.
    const QByteArray data = toJson();
    FileReplacement f(path);
    if (!f.open() || !f.write(data) || !f.commit(data.size())) {
        *error = f.errorString();
        return false;
    }
    return true;
}
