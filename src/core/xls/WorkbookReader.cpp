#include "core/xls/WorkbookReader.h"
#include "core/Errors.h"
#include "core/xls/BiffRecords.h"
#include "core/xls/CompoundFile.h"
#include "core/xls/NumberFormats.h"
#include "core/xls/Rc4Decryption.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unicode/ucnv.h>

namespace {
constexpr quint16 Biff8 = 0x0600, Biff5 = 0x0500;
constexpr quint16 GlobalsKind = 0x0005, WorksheetKind = 0x0010;
constexpr quint32 MaxRows = 65536;
constexpr int MaxColumns = 256;

// A workbook saved with a password of its own has the rest of its records encrypted.
struct PasswordSet {};

quint32 cellKey(quint32 row, quint32 column) {
    return row << 16 | column;
}

// As the sheet names it: C2 for row 1 and column 2 counted from 0.
QString cellName(quint32 row, quint32 column) {
    QString letters;
    for (quint32 n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
    return letters + QString::number(row + 1);
}

// A number of 30 bits: the high bits of a double, or an integer; either may be hundredths.
double rkValue(quint32 rk) {
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Texts of Excel 5.0/95 workbooks are bytes in the code page the workbook names.
class CodePage {
public:
    void set(quint16 number) {
        QByteArray name;
        switch (number) {
        case 367:
            name = "US-ASCII";
            break;
        case 10000:
        case 32768:
            name = "macintosh";
            break;
        case 32769:
            name = "windows-1252";
            break;
        default:
            name = "windows-" + QByteArray::number(number);
        }
        UErrorCode status = U_ZERO_ERROR;
        m_converter.reset(ucnv_open(name.constData(), &status));
        if (U_FAILURE(status)) m_converter.reset();
    }

    QString decode(const QByteArray& bytes) const {
        if (!m_converter) return QString::fromLatin1(bytes);
        QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            ucnv_toUChars(m_converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                          bytes.constData(), int32_t(bytes.size()), &status);
        if (U_FAILURE(status)) return QString::fromLatin1(bytes);
        text.truncate(length);
        return text;
    }

private:
    struct Close {
        void operator()(UConverter* c) const { ucnv_close(c); }
    };
    std::unique_ptr<UConverter, Close> m_converter;
};

// An .xlsx workbook is a zip archive, whatever its file is called.
bool isZipArchive(const QByteArray& head) {
    return head.startsWith(QByteArray("PK\x03\x04", 4));
}

QString unreadableMessage(const QString& fileName) {
    return QStringLiteral("“%1”不是可以读取的Excel 97-2003工作簿(.xls)，没有导入任何数据。")
        .arg(QFileInfo(fileName).fileName());
}
} // namespace

// The workbook stream: the global records, then the cells of the first worksheet.
class WorkbookReader::Stream {
public:
    // The stream is decrypted in place when it needs to be, copied first when it is the file's own.
    explicit Stream(QByteArray& data) : m_data(data), m_records(data) {}

    void read() {
        Biff::Record r;
        if (!m_records.next(r) || r.type() != Biff::Bof) throw Biff::Malformed{};
        m_version = r.u16();
        if ((m_version != Biff8 && m_version != Biff5) || r.u16() != GlobalsKind) throw Biff::Malformed{};
        m_codePage.set(1252);
        std::optional<quint32> sheetAt;
        while (m_records.next(r) && r.type() != Biff::Eof)
            switch (r.type()) {
            case Biff::FilePass:
                // The stream is encrypted once; decrypting it again would only scramble it.
                if (m_decrypted) throw Biff::Malformed{};
                if (!biff8() || !Biff::decryptWithDefaultPassword(r, m_data)) throw PasswordSet{};
                m_decrypted = true;
                break;
            case Biff::CodePage:
                m_codePage.set(r.u16());
                break;
            case Biff::DateMode:
                from1904 = r.u16() == 1;
                break;
            case Biff::Format: {
                const quint16 index = r.u16();
                m_formats.insert(index, NumberFormats::ofCode(text(r, 1)));
                break;
            }
            case Biff::Xf:
                r.skip(2);
                m_xfFormats << r.u16();
                break;
            case Biff::Sst:
                if (biff8()) readSharedStrings(r);
                break;
            case Biff::BoundSheet: {
                const quint32 at = r.u32();
                r.u8();                                    // visibility
                if (!sheetAt && r.u8() == 0) sheetAt = at; // a worksheet, not a chart or macros
                break;
            }
            default:
                break;
            }
        const auto shows = [this](int format) {
            const auto defined = m_formats.constFind(format);
            return defined != m_formats.constEnd() ? *defined : NumberFormats::builtIn(format);
        };
        for (const quint16 format : std::as_const(m_xfFormats))
            m_xfShows.push_back(shows(format));
        // A cell format not in the list shows numbers as format 0 does.
        m_unlistedXfShows = shows(0);
        m_sharedTexts = texts.size();
        if (sheetAt) readSheet(*sheetAt);
        keepLastOfEachCell();
    }

    int rows = 0;
    // By key, each cell once.
    QList<Cell> cells;
    // The shared texts, then texts of single cells.
    CellTexts texts;
    bool from1904 = false;
    QList<quint32> unreadable;

private:
    bool biff8() const { return m_version == Biff8; }

    // BIFF8 strings give their length in two bytes; BIFF5 ones in one for a format code, two
    // for a cell.
    QString text(Biff::Record& r, int biff5LengthBytes) {
        return biff8() ? r.unicodeString(2) : m_codePage.decode(r.byteString(biff5LengthBytes));
    }

    void readSharedStrings(Biff::Record& r) {
        r.u32(); // references to the strings in the whole workbook
        const quint32 count = r.u32();
        // Reserve no more than the record could hold, whatever its count says.
        texts.reserve(qMin<qsizetype>(count, r.remaining() / 3), r.remaining());
        // Trimmed once here, so that the cells showing a text all share it.
        for (quint32 i = 0; i < count; ++i) {
            r.unicodeString(2, texts);
            texts.end();
        }
    }

    void readSheet(quint32 at) {
        Biff::Record r;
        m_records.seek(at);
        if (!m_records.next(r) || r.type() != Biff::Bof) throw Biff::Malformed{};
        r.u16();
        if (r.u16() != WorksheetKind) throw Biff::Malformed{};
        // Room for as many cells as the sheet's bytes could hold, six to a number of a run at the
        // least, taken at once rather than grown again and again: room never used costs nothing.
        cells.reserve(qMax<qsizetype>(0, m_data.size() - qsizetype(at)) / 6);
        // Charts drawn on the sheet nest records of their own between BOF and EOF.
        int nested = 0;
        while (m_records.next(r)) {
            if (r.type() == Biff::Bof) {
                ++nested;
            } else if (r.type() == Biff::Eof) {
                if (nested-- == 0) break;
            } else if (nested == 0) {
                readCell(r);
            }
        }
    }

    void readCell(Biff::Record& r) {
        switch (r.type()) {
        case Biff::Dimensions: {
            // The first row, then the row after the last, which counts the rows in use.
            quint32 end;
            if (biff8()) {
                r.u32();
                end = r.u32();
            } else {
                r.u16();
                end = r.u16();
            }
            rows = int(qMax(quint32(rows), qMin(end, MaxRows)));
            return;
        }
        case Biff::MulRk: {
            const quint16 row = r.u16(), first = r.u16();
            // Format and number for each column, then the last column. Counted once, as counting
            // runs through every CONTINUE record; numbers past the row's last column are no cells.
            const qsizetype columns = qMin<qsizetype>((r.remaining() - 2) / 6, MaxColumns - first);
            for (qsizetype i = 0; i < columns; ++i) {
                const quint16 xf = r.u16();
                putNumber(row, quint32(first + i), xf, rkValue(r.u32()));
            }
            return;
        }
        case Biff::MulBlank:
            put(r.u16(), 0, QString());
            return;
        case Biff::String:
            if (m_pendingFormula) readResultText(r, *m_pendingFormula);
            m_pendingFormula.reset();
            return;
        case Biff::LabelSst:
        case Biff::Label:
        case Biff::RString:
        case Biff::Number:
        case Biff::Rk:
        case Biff::BoolErr:
        case Biff::Blank:
        case Biff::Formula:
            break;
        default:
            return;
        }
        const quint16 row = r.u16(), column = r.u16(), xf = r.u16();
        switch (r.type()) {
        case Biff::LabelSst: {
            const quint32 index = r.u32();
            if (index >= quint32(m_sharedTexts)) throw Biff::Malformed{};
            cover(row);
            if (!texts.isEmpty(index)) cells.append({cellKey(row, column), qint32(index), 0});
            break;
        }
        case Biff::Label:
        case Biff::RString:
            put(row, column, text(r, 2));
            break;
        case Biff::Number:
            putNumber(row, column, xf, r.f64());
            break;
        case Biff::Rk:
            putNumber(row, column, xf, rkValue(r.u32()));
            break;
        case Biff::BoolErr: {
            const quint8 value = r.u8();
            put(row, column, r.u8() ? QString() : truth(value));
            break;
        }
        case Biff::Formula:
            readFormulaResult(r, row, column, xf);
            break;
        default:
            put(row, column, QString());
        }
    }

    // The result as last calculated: a number, or marked by 0xFFFF in its last two bytes a
    // text (in the STRING record that follows), a truth value, an error or an empty text.
    void readFormulaResult(Biff::Record& r, quint16 row, quint16 column, quint16 xf) {
        m_pendingFormula.reset();
        char result[8];
        for (char& c : result)
            c = char(r.u8());
        if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF) {
            putNumber(row, column, xf, qFromLittleEndian<double>(result));
            return;
        }
        put(row, column, QString());
        if (result[0] == 0) m_pendingFormula = cellKey(row, column);
        if (result[0] == 1) put(row, column, truth(quint8(result[2])));
    }

    // A text result that cannot be read loses its cell, not the workbook.
    void readResultText(Biff::Record& r, quint32 key) {
        try {
            put(key >> 16, key & 0xFFFF, biff8() ? r.resultString() : text(r, 2));
        } catch (const Biff::Malformed&) {
            unreadable << key;
        }
    }

    static QString truth(quint8 value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

    // A cell counts its row as used, whether or not it shows anything.
    void cover(quint32 row) { rows = int(qMax(quint32(rows), row + 1)); }

    // A number is kept as it is, with what its format shows, and put in words when it is asked for.
    void putNumber(quint32 row, quint32 column, quint16 xf, double value) {
        cover(row);
        const NumberFormats::Shows shows = xf < m_xfShows.size() ? m_xfShows[xf] : m_unlistedXfShows;
        cells.append({cellKey(row, column), -1 - qint32(shows), value});
    }

    void put(quint32 row, quint32 column, const QString& value) {
        cover(row);
        const qsizetype index = texts.size();
        if (texts.add(value)) cells.append({cellKey(row, column), qint32(index), 0});
    }

    // Cells come in the order of the sheet as spreadsheet programs write it; one given twice,
    // such as a calculated text after its formula, shows what came last.
    void keepLastOfEachCell() {
        const auto byKey = [](const Cell& a, const Cell& b) { return a.key < b.key; };
        if (!std::is_sorted(cells.begin(), cells.end(), byKey))
            std::stable_sort(cells.begin(), cells.end(), byKey);
        qsizetype kept = 0;
        for (const Cell& cell : std::as_const(cells)) {
            if (kept > 0 && cells[kept - 1].key == cell.key)
                cells[kept - 1] = cell;
            else
                cells[kept++] = cell;
        }
        cells.resize(kept);
    }

    QByteArray& m_data;
    Biff::Stream m_records;
    bool m_decrypted = false;
    quint16 m_version = 0;
    CodePage m_codePage;
    QHash<int, NumberFormats::Shows> m_formats;
    QList<quint16> m_xfFormats;
    // What each cell format shows, once the formats are known.
    std::vector<NumberFormats::Shows> m_xfShows;
    NumberFormats::Shows m_unlistedXfShows = NumberFormats::Shows::Number;
    qsizetype m_sharedTexts = 0;
    std::optional<quint32> m_pendingFormula;
};

// Whatever a damaged file does to the reader, running out of memory included, it ends as a file
// that cannot be read.
WorkbookReader::WorkbookReader(const QString& fileName) try {
    const QString name = QFileInfo(fileName).fileName();
    const QString newerFormat = QStringLiteral("“%1”是Excel 2007或更新版本的工作簿(.xlsx)，本软件不能读取。\n"
                                               "请在Excel中将它另存为“Excel 97-2003 工作簿(*.xls)”后再导入。")
                                    .arg(name);
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) throw AppError(newerFormat);
    if (!QFileInfo::exists(fileName)) throw AppError(QStringLiteral("找不到文件“%1”。").arg(name));
    const QString unreadable = unreadableMessage(fileName);
    // Opening a pipe or a device would wait for a writer, or read for ever.
    if (!QFileInfo(fileName).isFile()) throw AppError(unreadable);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw AppError(unreadable);
    // The first bytes tell a workbook before the rest is looked at, which is mapped, not copied.
    const QByteArray head = file.read(8);
    if (isZipArchive(head)) throw AppError(newerFormat);
    if (!CompoundFile::hasSignature(head)) throw AppError(unreadable);
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) throw AppError(unreadable);
    const QByteArrayView data(mapped, file.size());
    // Excel 97-2003 names the stream Workbook, Excel 5.0/95 Book.
    std::optional<QByteArray> stream = CompoundFile::streamIn(data, QStringLiteral("Workbook"));
    if (!stream) stream = CompoundFile::streamIn(data, QStringLiteral("Book"));
    if (!stream) throw AppError(unreadable);
    try {
        Stream workbook(*stream);
        workbook.read();
        m_rows = workbook.rows;
        m_cells = std::move(workbook.cells);
        m_texts = std::move(workbook.texts);
        m_from1904 = workbook.from1904;
        m_rowStarts.assign(size_t(m_rows) + 1, 0);
        for (const Cell& cell : std::as_const(m_cells))
            ++m_rowStarts[(cell.key >> 16) + 1];
        for (size_t row = 1; row < m_rowStarts.size(); ++row)
            m_rowStarts[row] += m_rowStarts[row - 1];
        for (const quint32 key : workbook.unreadable)
            m_unreadable << cellName(key >> 16, key & 0xFFFF);
    } catch (const Biff::Malformed&) {
        throw AppError(unreadable);
    } catch (const PasswordSet&) {
        throw AppError(
            QStringLiteral("工作簿“%1”设有密码，不能读取。\n请在Excel中取消它的密码后再导入。").arg(name));
    }
} catch (const AppError&) {
    throw;
} catch (...) {
    throw AppError(unreadableMessage(fileName));
}

QString WorkbookReader::text(int row, int column) const {
    if (row < 1 || row > m_rows || column < 1 || column > 0xFFFF) return {};
    const quint32 key = cellKey(quint32(row - 1), quint32(column - 1));
    const auto end = m_cells.cbegin() + m_rowStarts[size_t(row)];
    const auto at = std::lower_bound(m_cells.cbegin() + m_rowStarts[size_t(row - 1)], end, key,
                                     [](const Cell& cell, quint32 k) { return cell.key < k; });
    if (at == end || at->key != key) return {};
    if (at->text >= 0) return m_texts.text(at->text);
    return NumberFormats::text(at->number, NumberFormats::Shows(-1 - at->text), m_from1904);
}
