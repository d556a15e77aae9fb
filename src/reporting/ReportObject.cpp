/*
 * Converts a template object to and from a JSON object and compares objects field by field. toJson
 * always writes type, name and geometry, writes text properties only for texts and mostly only
 * when they differ from the defaults, and writes lineWidth only where it is drawn. fromJson reads
 * each missing key as the default of ReportObject. A wrong value type or an unknown type name
 * throws std::runtime_error with a readable message that names the key.
 */
#include "reporting/ReportObject.h"

#include <QJsonObject>
#include <stdexcept>

namespace {
// Shared by toJson and fromJson, so each flag and its name in the file map both ways.
const std::pair<Qt::Alignment, const char*> HorizontalNames[] = {
    {Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"}, {Qt::AlignRight, "right"}};
const std::pair<Qt::Alignment, const char*> VerticalNames[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "middle"}, {Qt::AlignBottom, "bottom"}};

// A number of the object; its key and what the designer calls it name it when it is none.
double number(const QJsonObject& json, const char* key, const char* shown, double fallback) {
    const QJsonValue v = json.value(QLatin1String(key));
    // A missing key is not an error and gives the fallback.
    if (v.isUndefined()) return fallback;
    if (!v.isDouble()) {
        // The message shows what was found: strings cut to 20 characters, true or false, null, or
        // a fixed phrase for arrays and objects.
        const QString given = v.isString() ? QStringLiteral("“%1”").arg(v.toString().left(20))
                              : v.isBool() ? QString::fromLatin1(v.toBool() ? "true" : "false")
                              : v.isNull() ? QStringLiteral("null")
                                           : QStringLiteral("一组内容");
        throw std::runtime_error(QStringLiteral("\"%1\"（%2）不是数字，而是 %3")
                                     .arg(QLatin1String(key), QString::fromUtf8(shown), given)
                                     .toStdString());
    }
    return v.toDouble();
}
} // namespace

bool ReportObject::operator==(const ReportObject& o) const {
    // Every field takes part, so any edit in the designer counts toward modified().
    return kind == o.kind && name == o.name && rect == o.rect && text == o.text &&
           fontFamily == o.fontFamily && fontSize == o.fontSize && bold == o.bold && align == o.align &&
           frame == o.frame && wordWrap == o.wordWrap && lineWidth == o.lineWidth;
}

QString ReportObject::kindName(Kind kind) {
    switch (kind) {
    case Line:
        return QStringLiteral("line");
    case Rect:
        return QStringLiteral("rect");
    // Text and any other value are written as "text".
    default:
        return QStringLiteral("text");
    }
}

QJsonObject ReportObject::toJson() const {
    QJsonObject o;
    o["type"] = kindName(kind);
    o["name"] = name;
    o["x"] = rect.x();
    o["y"] = rect.y();
    o["w"] = rect.width();
    o["h"] = rect.height();
    if (kind == Text) {
        o["text"] = text;
        if (!fontFamily.isEmpty()) o["font"] = fontFamily;
        if (fontSize > 0) o["size"] = fontSize;
        if (bold) o["bold"] = true;
        for (const auto& [flag, n] : HorizontalNames)
            if (align & flag) o["align"] = QString::fromLatin1(n);
        for (const auto& [flag, n] : VerticalNames)
            if (align & flag) o["valign"] = QString::fromLatin1(n);
        if (frame) o["frame"] = true;
        if (wordWrap) o["wrap"] = true;
    }
    // lineWidth is written for lines and rectangles, and for texts only when they have a frame.
    if (kind != Text || frame) o["lineWidth"] = lineWidth;
    return o;
}

ReportObject ReportObject::fromJson(const QJsonObject& json) {
    ReportObject r;
    // A missing type reads as a text; any other unknown name is refused below.
    const QString type = json.value("type").toString("text");
    if (type == "text")
        r.kind = Text;
    else if (type == "line")
        r.kind = Line;
    else if (type == "rect")
        r.kind = Rect;
    else
        throw std::runtime_error(
            QStringLiteral("类型“%1”不是 text、line 或 rect").arg(type.left(20)).toStdString());
    r.name = json.value("name").toString();
    // Missing coordinates are 0, so an object without geometry sits at the corner with no size.
    r.rect = QRectF(number(json, "x", "左边", 0), number(json, "y", "上边", 0), number(json, "w", "宽", 0),
                    number(json, "h", "高", 0));
    r.text = json.value("text").toString();
    r.fontFamily = json.value("font").toString();
    r.fontSize = number(json, "size", "字号", 0);
    // A missing or non-boolean value reads as false.
    r.bold = json.value("bold").toBool();
    // Unknown or missing alignment names fall back to left and vertically centred without an
    // error, unlike an unknown type.
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    const QString an = json.value("align").toString(), vn = json.value("valign").toString();
    for (const auto& [flag, n] : HorizontalNames)
        if (an == QLatin1String(n)) h = flag;
    for (const auto& [flag, n] : VerticalNames)
        if (vn == QLatin1String(n)) v = flag;
    r.align = h | v;
    r.frame = json.value("frame").toBool();
    r.wordWrap = json.value("wrap").toBool();
    // A missing lineWidth gives 0.2 mm, the same as the struct's default.
    r.lineWidth = number(json, "lineWidth", "线宽", 0.2);
    return r;
}
