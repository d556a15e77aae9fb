#pragma once
#include <QRectF>
#include <QString>

class QJsonObject;

// One object of a template: a text (with [column] placeholders), a line or a rectangle.
// Positions and sizes are millimetres from the top-left corner of the page's printable area.
struct ReportObject {
    enum Kind { Text, Line, Rect };

    Kind kind = Text;
    QString name;
    QRectF rect; // a line runs from the top-left to the bottom-right corner
    QString text;
    QString fontFamily;  // empty: the template's font
    double fontSize = 0; // points; 0: the template's size
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame = false;     // a text with a border
    bool wordWrap = false;  // long texts break into lines inside the rectangle
    double lineWidth = 0.2; // mm, for lines, rectangles and frames

    bool operator==(const ReportObject& other) const;
    bool operator!=(const ReportObject& other) const { return !(*this == other); }

    QJsonObject toJson() const;
    // Throws std::runtime_error with a readable reason on a malformed object.
    static ReportObject fromJson(const QJsonObject& json);

    static QString kindName(Kind kind);
};
