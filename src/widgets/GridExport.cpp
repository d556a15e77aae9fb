#include "widgets/GridExport.h"
#include "core/Ui.h"
#include "core/data/Query.h"
#include "core/xls/WorkbookWriter.h"
#include "core/xls/XlsWriter.h"
#include "widgets/DbGrid.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <string>

namespace {
// Row 0 holds the titles and a row number is 16 bits.
constexpr int MaxXlsDataRows = 65535;
// Keeps the window painted during a long export without letting clicks in.
constexpr int RowsBetweenRepaints = 256;

void keepWindowPainted(int row) {
    if (row % RowsBetweenRepaints == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void showWriteFailure(const QString& fileName, const QString& reason) {
    Ui::error(QStringLiteral("无法写入文件“%1”，数据没有导出！\n%2")
                  .arg(QDir::toNativeSeparators(fileName), reason));
}

// One grid column as the export reads it.
struct ExportColumn {
    int gridIndex;
    QString title;
    int field; // -1: no field behind the column
    QMetaType::Type type;
};

QList<ExportColumn> visibleColumns(const Query* dataset, const DbGrid* grid, int firstColumn) {
    QList<ExportColumn> out;
    const QList<GridColumn> columns = grid->columns();
    for (int i = firstColumn; i < columns.size(); ++i) {
        if (!columns[i].visible) continue;
        const int field = columns[i].field.isEmpty() ? -1 : dataset->fieldIndex(columns[i].field);
        // An autonumber key is no quantity: it goes out as text, like the other kinds of field
        // that are not plain numbers.
        const QMetaType::Type type =
            dataset->isAutonumber(field) ? QMetaType::QString : dataset->fieldType(field);
        out.append({i, columns[i].title, field, type});
    }
    return out;
}

// The column's value of one record, in sheet row record + 1, as the record type its field calls
// for; a value that does not convert is left out.
void writeConvertedCell(XlsWriter& xls, const Query* dataset, int record, const ExportColumn& c) {
    const int row = record + 1;
    bool ok = true;
    switch (c.type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar: {
        const QVariant value = dataset->valueAt(record, c.field);
        const qint64 n = value.isNull() ? 0 : value.toLongLong(&ok);
        if (ok) xls.XlsWriteIntegerCell(row, c.gridIndex, n);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const QVariant value = dataset->valueAt(record, c.field);
        const double d = value.isNull() ? 0 : value.toDouble(&ok);
        if (ok) xls.XlsWriteNumberCell(row, c.gridIndex, d);
        break;
    }
    default:
        xls.XlsWriteLabelCell(row, c.gridIndex, dataset->textAt(record, c.field));
    }
}

bool isIntegerType(QMetaType::Type type) {
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short ||
           type == QMetaType::SChar;
}

// As writeConvertedCell, with the usual cells written straight from the stored values: an
// export writes millions of them.
void writeCell(XlsWriter& xls, const Query* dataset, int record, const ExportColumn& c,
               std::u16string& scratch) {
    const int row = record + 1;
    const RowStore::Cell cell = dataset->cellAt(record, c.field);
    if (isIntegerType(c.type)) {
        if (cell.kind == RowStore::Cell::Integer)
            return xls.XlsWriteIntegerCell(row, c.gridIndex, cell.integer);
        if (cell.kind == RowStore::Cell::Null) return xls.XlsWriteIntegerCell(row, c.gridIndex, 0);
    } else if (c.type == QMetaType::Double || c.type == QMetaType::Float) {
        if (cell.kind == RowStore::Cell::Number) return xls.XlsWriteNumberCell(row, c.gridIndex, cell.number);
        if (cell.kind == RowStore::Cell::Integer)
            return xls.XlsWriteNumberCell(row, c.gridIndex, double(cell.integer));
        if (cell.kind == RowStore::Cell::Null) return xls.XlsWriteNumberCell(row, c.gridIndex, 0);
    } else {
        switch (cell.kind) {
        case RowStore::Cell::Latin1:
            return xls.XlsWriteLabelCell(row, c.gridIndex, QLatin1StringView(cell.text, cell.length));
        case RowStore::Cell::Utf16:
            // The packed characters need not sit on an even address.
            if (scratch.size() < size_t(cell.length)) scratch.resize(size_t(cell.length));
            std::memcpy(scratch.data(), cell.text, size_t(cell.length) * 2);
            return xls.XlsWriteLabelCell(row, c.gridIndex, QStringView(scratch.data(), cell.length));
        case RowStore::Cell::Null:
            return xls.XlsWriteLabelCell(row, c.gridIndex, QStringView());
        default:
            break;
        }
    }
    writeConvertedCell(xls, dataset, record, c);
}

// The rows the list holds, counted as far as one past what a sheet takes. The export reads them
// anyway: reading them first spares a second run of the list's statement just to count them.
int rowsUpToOneMoreThanASheet(Query* dataset) {
    WaitCursor wait;
    while (dataset->canFetchMore() && dataset->fetchedCount() <= MaxXlsDataRows)
        dataset->fetchMore(MaxXlsDataRows + 1 - dataset->fetchedCount());
    return dataset->fetchedCount();
}

void exportGridToXls(Query* dataset, DbGrid* grid, int firstColumn) {
    if (!dataset || !grid || !dataset->active()) return;
    int rows = rowsUpToOneMoreThanASheet(dataset);
    if (rows == 0) return;
    if (rows > MaxXlsDataRows) {
        if (!Ui::ask(QStringLiteral("需要导出的数据过大，Excel文件最多只能容纳%1行数据,是否只导出前%1行？")
                         .arg(MaxXlsDataRows)))
            return;
        rows = MaxXlsDataRows;
    }
    const QString fileName = Ui::saveFileName(
        QString(), QString(), QStringLiteral("Excel files (*.xls) | *.xls"), QStringLiteral("xls"));
    if (fileName.isEmpty()) return;

    const QList<ExportColumn> columns = visibleColumns(dataset, grid, firstColumn);
    XlsWriter xls;
    {
        WaitCursor wait;
        if (xls.XlsOpen(fileName)) {
            xls.XlsWriteFormat(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
            for (const ExportColumn& c : columns)
                xls.XlsWriteLabelCell(0, c.gridIndex, c.title);
            std::u16string scratch;
            for (int r = 0; r < rows; ++r) {
                for (const ExportColumn& c : columns)
                    if (c.field >= 0) writeCell(xls, dataset, r, c, scratch);
                keepWindowPainted(r);
            }
            xls.XlsClose();
        }
        dataset->first();
    }
    if (xls.failed()) {
        showWriteFailure(fileName, xls.errorString());
        return;
    }
    QString done = QStringLiteral("数据导出完毕！");
    // The sheet holds GBK texts of 255 bytes at most: the user learns that some were changed.
    if (const int changed = xls.changedCells())
        done += QStringLiteral("其中%1个单元格的文字无法原样保存：无法表示的字符已改为“?”，"
                               "超过255字节的文字已截断。")
                    .arg(changed);
    Ui::message(done);
    Ui::openFolder(QFileInfo(fileName).absolutePath());
}
} // namespace

void ExportGridToXls(Query* dataset, DbGrid* grid) {
    exportGridToXls(dataset, grid, 1);
}

void ExportAllGridColumnsToXls(Query* dataset, DbGrid* grid) {
    exportGridToXls(dataset, grid, 0);
}

bool ExportGridToExcel(DbGrid* grid) {
    Query* dataset = grid ? grid->query() : nullptr;
    if (!dataset || !dataset->active()) return false;
    if (dataset->recordCount() > WorkbookWriter::MaxRows &&
        !Ui::ask(QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
        return false;
    QString fileName = Ui::saveFileName(QString(), QString(), QStringLiteral("Excel文件(*.xls)|*.xls"));
    if (fileName.isEmpty()) return true;
    if (!fileName.endsWith(QStringLiteral(".xls"))) fileName += QStringLiteral(".xls");
    // Asked about the file that will be written, which is the chosen one unless ".xls" was added.
    if (QFileInfo::exists(fileName) && !Ui::ask(QStringLiteral("该文件已经存在，要覆盖吗？"))) return false;

    QString error;
    bool saved;
    {
        WaitCursor wait;
        const QList<ExportColumn> columns = visibleColumns(dataset, grid, 0);
        WorkbookWriter book;
        for (int c = 0; c < columns.size(); ++c)
            book.addText(0, c, columns[c].title);
        const int rows = qMin(dataset->recordCount(), WorkbookWriter::MaxRows - 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns.size(); ++c) {
                const QVariant v = dataset->valueAt(r, columns[c].field);
                if (!v.isNull()) book.addText(r + 1, c, Query::displayText(v));
            }
            keepWindowPainted(r);
        }
        saved = book.save(fileName, &error);
    }
    if (!saved) {
        showWriteFailure(fileName, error);
        return false;
    }
    Ui::openFile(fileName);
    return true;
}
