#include "WorkbookReader.h"
#include "Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <freexl.h>

namespace {
// An .xlsx workbook is a zip archive, whatever its file is called.
bool isZipArchive(const QString& fileName) {
    // A file that cannot be opened, or has fewer than four bytes, counts as no archive and is left
    // to the checks that follow.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4);
}
} // namespace

WorkbookReader::WorkbookReader(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || isZipArchive(fileName))
        fail(QStringLiteral("“%1”是Excel 2007或更新版本的工作簿(.xlsx)，本软件不能读取。\n"
                            "请在Excel中将它另存为“Excel 97-2003 工作簿(*.xls)”后再导入。")
                 .arg(name));
    if (!QFileInfo::exists(fileName)) fail(QStringLiteral("找不到文件“%1”。").arg(name));
    const QString unreadable =
        QStringLiteral("“%1”不是可以读取的Excel 97-2003工作簿(.xls)，没有导入任何数据。").arg(name);
    if (freexl_open(QFile::encodeName(fileName).constData(), &m_handle) != FREEXL_OK || !m_handle)
        fail(unreadable);
    unsigned int password = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        fail(QStringLiteral("工作簿“%1”设有密码，不能读取。\n请在Excel中取消它的密码后再导入。").arg(name));
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Sheet 0 is made active before its dimensions are read, and text() reads its cells from that
    // active sheet.
    if (freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
        fail(unreadable);
    m_rows = int(rows);
    m_columns = columns;
}

void WorkbookReader::fail(const QString& message) {
    // FreeXL holds memory even after a failed open; no destructor runs for a throwing constructor.
    if (m_handle) freexl_close(m_handle);
    m_handle = nullptr;
    throw AppError(message);
}

WorkbookReader::~WorkbookReader() {
    if (m_handle) freexl_close(m_handle);
}

QString WorkbookReader::text(int row, int column) const {
    // Rows and columns count from 1, so row 1, column 1 asks FreeXL for its cell (0, 0).
    if (row < 1 || row > m_rows || column < 1 || column > m_columns) return {};
    FreeXL_CellValue value;
    if (freexl_get_cell_value(m_handle, unsigned(row - 1), quint16(column - 1), &value) != FREEXL_OK)
        return {};
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Fixed notation: a telephone number stays 13800138000, not 1.38e+10.
        return QString::number(value.value.double_value, 'f', QLocale::FloatingPointShortest);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        // FreeXL hands dates and times over as text, so they take the same path as strings.
        return QString::fromUtf8(value.value.text_value).trimmed();
    default:
        return {};
    }
}
