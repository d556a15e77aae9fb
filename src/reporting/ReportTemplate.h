#pragma once
#include "reporting/ReportObject.h"

#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QByteArray;

// A receipt or voucher layout: paper, margins, default font, the dataset link it reads,
// and its objects. Stored as readable JSON under the template's file name (*.rmf).
class ReportTemplate {
public:
    ReportTemplate();

    QSizeF pageSize{210, 297};     // mm
    QMarginsF margins{5, 5, 5, 5}; // mm
    QString fontFamily;
    double fontSize = 10; // points
    QString dataset;      // name of the dataset link, e.g. "qkdst_s"
    // The objects are drawn `copies` times down the page, each copy `copyOffset` mm lower
    // (a receipt printed twice on one sheet).
    int copies = 1;
    double copyOffset = 0;
    QList<ReportObject> objects;

    // The object of that name (case-insensitive), or nullptr.
    ReportObject* FindObject(const QString& name);
    const ReportObject* FindObject(const QString& name) const;

    bool operator==(const ReportTemplate& other) const;
    bool operator!=(const ReportTemplate& other) const { return !(*this == other); }

    QByteArray toJson() const;
    // False with a reason in *error when the text is not a template.
    bool fromJson(const QByteArray& data, QString* error);

    // False with a reason when the file is missing or not a template; the template is then unchanged.
    bool load(const QString& path, QString* error);
    bool save(const QString& path, QString* error) const;

    static const char* const DefaultFont;
};
