#include "AddressSpaceLimit.h"
#include "NamedPipe.h"
#include "TestCases.h"
#include "core/Errors.h"
#include "core/FileReplacement.h"
#include "core/xls/BiffRecords.h"
#include "core/xls/CompoundFile.h"
#include "core/xls/NumberFormats.h"
#include "core/xls/Rc4Decryption.h"
#include "core/xls/WorkbookReader.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {
QString testData(const QString& name) {
    return QStringLiteral(FEEBOOK_TEST_DATA "/") + name;
}

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray utf16(const QString& text) {
    QByteArray b;
    for (QChar c : text)
        b += le16(c.unicode());
    return b;
}

QByteArray record(quint16 type, const QByteArray& body) {
    return le16(type) + le16(quint16(body.size())) + body;
}

QByteArray le64(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray cell(quint16 row, quint16 column, quint16 xf = 15) {
    return le16(row) + le16(column) + le16(xf);
}

// A formula whose result is a text, given in the STRING record that follows it.
QByteArray textFormula(quint16 row, quint16 column) {
    return record(0x0006, cell(row, column) + QByteArray(6, '\0') + "\xFF\xFF" + QByteArray(6, '\0'));
}

constexpr quint16 Biff8 = 0x0600, Biff5 = 0x0500;

// A workbook stream of one worksheet: the globals' own records, then the sheet's cells.
QByteArray workbookStream(quint16 version, const QByteArray& globals, const QByteArray& cells) {
    const auto bof = [version](quint16 kind) {
        return record(0x0809, le16(version) + le16(kind) + QByteArray(version == Biff8 ? 12 : 4, '\0'));
    };
    const QByteArray name = version == Biff8 ? QByteArray("\x06\x00Sheet1", 8) : QByteArray("\x06Sheet1");
    const QByteArray head = bof(0x0005) + globals;
    const quint32 sheetAt = quint32(head.size() + 4 + 6 + name.size() + 4);
    return head + record(0x0085, le32(sheetAt) + QByteArray(2, '\0') + name) + record(0x000A, {}) +
           bof(0x0010) + cells + record(0x000A, {});
}

QString save(const QTemporaryDir& dir, const QString& streamName, const QByteArray& stream) {
    const QString path = dir.filePath("book.xls");
    FileReplacement file(path);
    if (!file.open() || !CompoundFile::write(file, streamName, {stream}) ||
        !file.commit(CompoundFile::fileSize({stream})))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString readError(const QString& path) {
    try {
        WorkbookReader book(path);
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}
} // namespace

// The reader of .xls workbooks, below the import.
class TestWorkbookReader : public TestCases {
    Q_OBJECT
private slots:
    void cellsReadAsTheyShow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Side by side, so saved as one record of several numbers.
        QTest::newRow("integer") << 1 << 1 << "1";
        QTest::newRow("half") << 1 << 2 << "2.5";
        QTest::newRow("negative") << 1 << 3 << "-300";
        QTest::newRow("hundredths") << 1 << 4 << "0.01";
        QTest::newRow("telephone") << 1 << 5 << "13800138000";
        QTest::newRow("tenth") << 1 << 6 << "0.1";
        QTest::newRow("date") << 2 << 1 << "2024-03-01";
        QTest::newRow("time") << 2 << 2 << "13:45:30";
        QTest::newRow("date and time") << 2 << 3 << "1999-12-31 23:59:00";
        QTest::newRow("percentage") << 2 << 4 << "0.125";
        QTest::newRow("typed truth value, saved as a number") << 2 << 5 << "0";
        QTest::newRow("calculated truth value") << 2 << 6 << "FALSE";
        QTest::newRow("blank row") << 3 << 1 << "";
        QTest::newRow("error #NUM!") << 4 << 1 << "";
        QTest::newRow("error #N/A") << 4 << 2 << "";
        QTest::newRow("blanks") << 4 << 3 << "";
        QTest::newRow("calculated text") << 4 << 4 << "x";
        QTest::newRow("below the sheet") << 5 << 1 << "";
    }
    void cellsReadAsTheyShow() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        const WorkbookReader book(testData("cells.xls"));
        QCOMPARE(book.rowCount(), 4);
        QCOMPARE(book.text(row, column), text);
    }

    // Numbers as they show in the General format, elapsed times with their whole days.
    void calculatedNumbersReadAsTheyShow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("=85.5*1.1") << 2 << 2 << "94.05";
        QTest::newRow("=0.1+0.2") << 3 << 2 << "0.3";
        QTest::newRow("=2/3, 15 digits") << 4 << 2 << "0.666666666666667";
        QTest::newRow("=1E+20/3, no exponent") << 5 << 2 << "33333333333333300000";
        QTest::newRow("[h]:mm:ss") << 2 << 3 << "36:00:00";
        QTest::newRow("[mm]:ss") << 3 << 3 << "36:00:00";
        QTest::newRow("time of day") << 4 << 3 << "12:00:00";
        QTest::newRow("[h]:mm:ss within a day") << 5 << 3 << "01:30:00";
    }
    void calculatedNumbersReadAsTheyShow() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        const WorkbookReader book(testData("calculated-numbers.xls"));
        QCOMPARE(book.text(row, column), text);
    }

    // A workbook whose structure is protected is encrypted under the format's built-in password:
    // every record after the first few, block by block of the stream.
    void protectedStructureIsDecrypted_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("RC4, saved by LibreOffice") << "protected-structure.xls";
        QTest::newRow("RC4 CryptoAPI, 128-bit keys") << "cryptoapi-128.xls";
        QTest::newRow("RC4 CryptoAPI, 40-bit keys") << "cryptoapi-40.xls";
    }
    void protectedStructureIsDecrypted() {
        QFETCH(QString, file);
        const WorkbookReader book(testData(file));
        QCOMPARE(book.rowCount(), 7);
        QCOMPARE(book.text(1, 9), QString("班级"));
        const QStringList names{"张三", "李四", "王五", "赵六", "孙七", "周八"};
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(book.text(i + 2, 1), names[i]);
            QCOMPARE(book.text(i + 2, 3), QString("家长").repeated(600));
            QCOMPARE(book.text(i + 2, 4), QString::number(13800138001LL + i));
            QCOMPARE(book.text(i + 2, 9), QString("一班"));
        }
        QVERIFY(book.unreadableCells().isEmpty());
    }

    // A workbook is encrypted once: a second FILEPASS record is damage, refused before anything is
    // decrypted again, however many follow.
    void repeatedEncryptionIsRefused_data() {
        QTest::addColumn<int>("filePasses");
        QTest::newRow("once") << 1;
        QTest::newRow("twice") << 2;
        QTest::newRow("three times") << 3;
        QTest::newRow("2,000 times") << 2000;
    }
    void repeatedEncryptionIsRefused() {
        QFETCH(int, filePasses);
        // The FILEPASS record of a workbook encrypted under the built-in password.
        QFile fixture(testData("protected-structure.xls"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray encrypted = *CompoundFile::readStream(fixture.readAll(), "Workbook");
        const qsizetype filePassAt = 4 + qFromLittleEndian<quint16>(encrypted.constData() + 2);
        QCOMPARE(qFromLittleEndian<quint16>(encrypted.constData() + filePassAt), quint16(0x002F));
        const QByteArray filePass =
            encrypted.mid(filePassAt, 4 + qFromLittleEndian<quint16>(encrypted.constData() + filePassAt + 2));

        const QByteArray name = le16(2) + '\x01' + utf16("张三");
        QByteArray stream =
            workbookStream(Biff8, filePass.repeated(filePasses), record(0x0204, cell(0, 0) + name));
        // Encrypting is decrypting again: the same key stream laid over the records.
        Biff::Stream records(stream);
        Biff::Record r;
        QVERIFY(records.next(r) && records.next(r) && r.type() == Biff::FilePass);
        QVERIFY(Biff::decryptWithDefaultPassword(r, stream));

        QTemporaryDir dir;
        const QString path = save(dir, "Workbook", stream);
        if (filePasses == 1) {
            QCOMPARE(WorkbookReader(path).text(1, 1), QString("张三"));
        } else {
            const QString error = readError(path);
            QVERIFY2(error.contains("不是可以读取的"), qPrintable(error));
        }
    }

    // A password of the workbook's own is not guessed at, whichever encryption it uses.
    void passwordOfItsOwnIsRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("RC4, saved by LibreOffice") << "password.xls";
        QTest::newRow("RC4 CryptoAPI") << "cryptoapi-password.xls";
    }
    void passwordOfItsOwnIsRefused() {
        QFETCH(QString, file);
        QCOMPARE(readError(testData(file)),
                 QString("工作簿“%1”设有密码，不能读取。\n请在Excel中取消它的密码后再导入。").arg(file));
    }

    // A formula's text result that does not fit its record loses that cell only.
    void unreadableTextResultLosesItsCell() {
        const QByteArray cells = textFormula(0, 0) + record(0x0207, le16(3) + '\0' + "abc") +
                                 // ten characters said, four there
                                 textFormula(0, 1) + record(0x0207, le16(10) + '\0' + "abcd") +
                                 textFormula(0, 2) + record(0x0207, le16(2) + '\1' + utf16("张三"));
        QTemporaryDir dir;
        const WorkbookReader book(save(dir, "Workbook", workbookStream(Biff8, {}, cells)));
        QCOMPARE((QStringList{book.text(1, 1), book.text(1, 2), book.text(1, 3)}),
                 (QStringList{"abc", "", "张三"}));
        QCOMPARE(book.unreadableCells(), QStringList{"B1"});
    }

    // A calculated text runs on into CONTINUE records as Excel writes them, each saying again
    // whether its characters take one byte or two, or as Gnumeric writes them, without saying.
    void calculatedTextsRunOnAsWritten_data() {
        QTest::addColumn<QByteArray>("result"); // the STRING record and its continuations
        QTest::addColumn<QString>("text");
        QTest::newRow("two bytes a character, going on in one")
            << record(0x0207, le16(1) + '\x01') + record(0x003C, '\0' + QByteArray("A")) << "A";
        QTest::newRow("one byte a character, going on in two")
            << record(0x0207, le16(4) + '\0' + "ab") + record(0x003C, '\x01' + utf16("张三")) << "ab张三";
        QTest::newRow("Gnumeric, one byte a character")
            << record(0x0207, le16(6) + '\0' + "abc") + record(0x003C, "def") << "abcdef";
        QTest::newRow("Gnumeric, a character parted")
            << record(0x0207, le16(2) + '\x01' + utf16("张").left(1)) + record(0x003C, utf16("张三").mid(1))
            << "张三";
    }
    void calculatedTextsRunOnAsWritten() {
        QFETCH(QByteArray, result);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const WorkbookReader book(
            save(dir, "Workbook", workbookStream(Biff8, {}, textFormula(0, 0) + result)));
        QCOMPARE(book.text(1, 1), text);
        QVERIFY(book.unreadableCells().isEmpty());
    }

    // Elapsed times keep their whole days and their sign, whether the format is Excel's own
    // (as xlwt writes it, without a FORMAT record) or the workbook's; day 60 is the 29 February
    // 1900 that Excel's calendar counts, and the days around it stay as they are.
    void numbersShowInTheirFormats_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        constexpr int Defined = 164; // [h]:mm:ss in a FORMAT record
        QTest::newRow("[h]:mm:ss, a day and a half") << 46 << 1.5 << "36:00:00";
        QTest::newRow("[h]:mm:ss, within a day") << 46 << 0.0625 << "01:30:00";
        QTest::newRow("[h]:mm:ss, negative") << 46 << -1.5 << "-36:00:00";
        QTest::newRow("[h]:mm:ss defined, negative") << Defined << -0.25 << "-06:00:00";
        QTest::newRow("day 1") << 14 << 1.0 << "1900-01-01";
        QTest::newRow("day 59") << 14 << 59.0 << "1900-02-28";
        QTest::newRow("day 60") << 14 << 60.0 << "1900-02-29";
        QTest::newRow("day 61") << 14 << 61.0 << "1900-03-01";
        QTest::newRow("day 60 with its time") << 22 << 60.75 << "1900-02-29 18:00:00";
        QTest::newRow("the end of day 59 rounded up") << 22 << 59.9999999 << "1900-02-29 00:00:00";
        QTest::newRow("date before day 0") << 14 << -1.5 << "-1.5";
        QTest::newRow("General, negative") << 0 << -1.5 << "-1.5";
    }
    void numbersShowInTheirFormats() {
        QFETCH(int, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        const QByteArray globals = record(0x041E, le16(164) + le16(9) + '\0' + "[h]:mm:ss") +
                                   record(0x00E0, le16(0) + le16(quint16(format)) + QByteArray(16, '\0'));
        QTemporaryDir dir;
        const WorkbookReader book(save(
            dir, "Workbook", workbookStream(Biff8, globals, record(0x0203, cell(0, 0, 0) + le64(value)))));
        QCOMPARE(book.text(1, 1), text);
    }

    // Numbers in the General format are put in words directly; each reads as Qt's conversions to
    // 15 digits and back would give it, at the ends of the doubles and between two roundings too.
    void generalNumbersReadAsQtConvertsThem_data() {
        QTest::addColumn<double>("value");
        const double noise = 0.1 + 0.2;
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
                 {"0", 0.0},
                 {"-0", -0.0},
                 {"-300", -300.0},
                 {"0.1+0.2", noise},
                 {"85.5*1.1", 85.5 * 1.1},
                 {"2/3", 2.0 / 3},
                 {"-2/3", -2.0 / 3},
                 {"15 nines", 999999999999999.0},
                 {"1E+15", 1e15},
                 {"1E+15 - 0.5", 1e15 - 0.5},
                 {"16 digits ending in 5, halfway", 1234567890123455.0},
                 {"2^53 + 2", 9007199254740994.0},
                 {"1E+20/3", 1e20 / 3},
                 {"1E+21", 1e21},
                 {"0.000001", 1e-6},
                 {"1.5E-10", 1.5e-10},
                 {"2^-20, exact", std::ldexp(1.0, -20)},
                 {"2^-24, exact in 17 digits", std::ldexp(1.0, -24)},
                 {"9.9999999999999995, rounds up to 10", 9.9999999999999995},
                 {"0.95 less its noise", 0.95 - 1e-16},
                 {"1E-300", 1e-300},
                 {"1E+300", 1e300},
                 {"smallest normal", DBL_MIN},
                 {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
                 {"largest", DBL_MAX},
                 {"-largest", -DBL_MAX},
                 {"infinity", std::numeric_limits<double>::infinity()},
                 {"not a number", std::numeric_limits<double>::quiet_NaN()},
             })
            QTest::newRow(name) << value;
    }
    void generalNumbersReadAsQtConvertsThem() {
        QFETCH(double, value);
        QCOMPARE(NumberFormats::general(value), NumberFormats::generalThroughQt(value));
    }

    // The same for many numbers of the kinds workbooks hold: typed decimals, results with binary
    // noise, numbers of every size, and any bits at all.
    void manyGeneralNumbersReadAsQtConvertsThem() {
        QRandomGenerator random(20240601);
        QStringList differing;
        for (int i = 0; i < 50000 && differing.size() < 10; ++i) {
            const quint64 bits = random.generate64();
            double anything;
            std::memcpy(&anything, &bits, sizeof anything);
            const double decimal = double(random.bounded(100000000)) / std::pow(10.0, random.bounded(9));
            for (const double value : {anything, decimal, decimal * 1.1, decimal / 3, -decimal / 7,
                                       random.generateDouble() * std::pow(10.0, random.bounded(-30, 30))})
                if (NumberFormats::general(value) != NumberFormats::generalThroughQt(value))
                    differing << QString::number(value, 'g', 17);
        }
        QCOMPARE(differing, QStringList());
    }

    // A shared text of 32,000 characters and a trailing blank in each of 65,536 cells: trimmed
    // once and read as one string, in a few megabytes rather than a copy of it for each cell.
    void sharedTextIsKeptOnce() {
        constexpr int Rows = 65536, Room = 8224;
        const QByteArray characters = QByteArray(32000, 'x') + ' ';
        const QByteArray head = le32(Rows) + le32(1) + le16(quint16(characters.size())) + '\0';
        QByteArray strings = record(0x00FC, head + characters.left(Room - head.size()));
        for (qsizetype at = Room - head.size(); at < characters.size(); at += Room - 1)
            strings += record(0x003C, '\0' + characters.mid(at, Room - 1));
        QByteArray cells;
        for (int row = 0; row < Rows; ++row)
            cells += record(0x00FD, cell(quint16(row), 0) + le32(0));
        QTemporaryDir dir;
        const QString path = save(dir, "Workbook", workbookStream(Biff8, strings, cells));
        const AddressSpaceLimit limit(32 << 20);
        const WorkbookReader book(path);
        QCOMPARE(book.rowCount(), Rows);
        for (const int row : {1, 2, Rows})
            QCOMPARE(book.text(row, 1), QString(32000, u'x'));
    }

    // Excel splits shared strings wherever a record fills up; each continuation of characters
    // says again whether they take one byte or two, other bytes run on unmarked.
    void sharedStringsRunOnAcrossRecords() {
        const QByteArray strings =
            record(0x00FC, le32(4) + le32(4) +
                               // whole, one byte a character
                               le16(5) + '\0' + "plain" +
                               // "abc" of one byte each, going on with "张三" of two
                               le16(5) + '\0' + "abc") +
            record(0x003C, '\x01' + utf16("张三") +
                               // two bytes a character, a formatting run and phonetic data
                               le16(2) + '\x0D' + le16(1) + le32(6) + utf16("李四") + le16(0)) +
            record(0x003C, le16(1) + QByteArray(6, '\x7F') +
                               // the characters start in the next record, after their flags
                               le16(2) + '\x01') +
            record(0x003C, '\x01' + utf16("王五"));
        QByteArray cells;
        for (quint16 i = 0; i < 4; ++i)
            cells += record(0x00FD, cell(0, i) + le32(i));
        QTemporaryDir dir;
        const WorkbookReader book(save(dir, "Workbook", workbookStream(Biff8, strings, cells)));
        QCOMPARE(book.rowCount(), 1);
        QCOMPARE((QStringList{book.text(1, 1), book.text(1, 2), book.text(1, 3), book.text(1, 4)}),
                 (QStringList{"plain", "abc张三", "李四", "王五"}));
    }

    // Texts are kept in one or two bytes a character, trimmed of the blanks a string trims,
    // whichever width they come in.
    void sharedTextsAreTrimmedInEitherWidth_data() {
        QTest::addColumn<QByteArray>("string"); // the shared string as the SST record holds it
        QTest::addColumn<QString>("shows");
        QTest::newRow("one byte, no-break spaces")
            << le16(7) + '\0' + QByteArray("\xA0 abc\t\xA0", 7) << "abc";
        QTest::newRow("one byte, accented")
            << le16(4) + '\0' + QByteArray("\xE9t\xE9 ", 4) << "\u00E9t\u00E9";
        QTest::newRow("two bytes, ideographic spaces")
            << le16(5) + '\x01' + utf16("\u3000张 三\u3000") << "张 三";
        QTest::newRow("two bytes, Latin-1 only") << le16(3) + '\x01' + utf16(" ab") << "ab";
        QTest::newRow("blanks only") << le16(3) + '\x01' + utf16("\u3000 \u00A0") << "";
        QTest::newRow("empty") << le16(0) + '\0' << "";
    }
    void sharedTextsAreTrimmedInEitherWidth() {
        QFETCH(QByteArray, string);
        QFETCH(QString, shows);
        const QByteArray strings = record(0x00FC, le32(2) + le32(2) + string + le16(1) + '\0' + "x");
        const QByteArray cells = record(0x00FD, cell(0, 0) + le32(0)) + record(0x00FD, cell(0, 1) + le32(1));
        QTemporaryDir dir;
        const WorkbookReader book(save(dir, "Workbook", workbookStream(Biff8, strings, cells)));
        QCOMPARE(book.text(1, 1), shows);
        QCOMPARE(book.text(1, 2), QString("x"));
    }

    // Excel 5.0/95 keeps texts as bytes in the workbook's code page.
    void excel95TextsReadInTheirCodePage() {
        const QByteArray name = QByteArray::fromHex("d5c5c8fd"), className = QByteArray::fromHex("d2bbb0e0");
        const QByteArray globals = record(0x0042, le16(936));
        const QByteArray cells =
            record(0x0200, le16(0) + le16(1) + le16(0) + le16(3) + le16(0)) +
            record(0x0204, cell(0, 0) + le16(quint16(name.size())) + name) +
            // a formula whose text result follows in a record of its own
            record(0x0006, cell(0, 1) + QByteArray(6, '\0') + "\xFF\xFF" + QByteArray(6, '\0')) +
            record(0x0207, le16(quint16(className.size())) + className) +
            record(0x0203, cell(0, 2) + QByteArray::fromHex("0000000000002940"));
        QTemporaryDir dir;
        const WorkbookReader book(save(dir, "Book", workbookStream(Biff5, globals, cells)));
        QCOMPARE(book.rowCount(), 1);
        QCOMPARE(book.text(1, 1), QString("张三"));
        QCOMPARE(book.text(1, 2), QString("一班"));
        QCOMPARE(book.text(1, 3), QString("12.5"));
    }

    // Damage is reported as a file that cannot be read, never read past or looped on.
    void damagedWorkbooksAreRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "cut";
        QTest::newRow("directory chain loops") << "loop";
        QTest::newRow("shared string past the table") << "string";
        QTest::newRow("sheet entry past the stream") << "sheet";
    }
    void damagedWorkbooksAreRefused() {
        QFETCH(QString, damage);
        QFile fixture(testData("cells.xls"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray bytes = fixture.readAll();
        const auto at = [&bytes](const QByteArray& hex) {
            const qsizetype i = bytes.indexOf(QByteArray::fromHex(hex));
            if (i < 0 || bytes.indexOf(QByteArray::fromHex(hex), i + 1) >= 0)
                qFatal("no single %s", hex.data());
            return i;
        };
        if (damage == "cut") {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == "loop") {
            // The FAT entry of the directory's first sector names that sector again.
            const quint32 fat = qFromLittleEndian<quint32>(bytes.constData() + 76);
            const quint32 dir = qFromLittleEndian<quint32>(bytes.constData() + 48);
            qToLittleEndian(dir, bytes.data() + (fat + 1) * 512 + dir * 4);
        } else if (damage == "string") {
            qToLittleEndian(quint32(99), bytes.data() + at("fd000a00") + 10);
        } else {
            qToLittleEndian(quint32(0x7FFFFFF0), bytes.data() + at("85000e00") + 4);
        }
        QTemporaryDir dir;
        QFile file(dir.filePath("damaged.xls"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QString error = readError(file.fileName());
        QVERIFY2(error.contains("不是可以读取的"), qPrintable(error));
    }

    // A pipe chosen as a workbook would keep the import waiting for a writer.
    void pipeIsRefusedUnopened() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.xls");
        NamedPipe pipe(path, QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(4096, '\0'));
        QVERIFY(pipe.made());
        const QString error = readError(path);
        QVERIFY2(error.contains("不是可以读取的"), qPrintable(error));
        QCOMPARE(pipe.readersMet(), 0);
    }
};

FEEBOOK_CORE_TEST_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
