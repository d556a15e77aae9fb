#include "shell/core/Errors.h"
#include "shell/core/FileReplacement.h"
#include "shell/core/xls/CompoundFile.h"
#include "shell/core/xls/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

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

QByteArray cell(quint16 row, quint16 column) {
    return le16(row) + le16(column) + le16(15);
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
class TestWorkbookReader : public QObject {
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
        const QByteArray formula = QByteArray(6, '\0') + "\xFF\xFF" + QByteArray(6, '\0');
        const QByteArray cells =
            record(0x0006, cell(0, 0) + formula) + record(0x0207, le16(3) + '\0' + "abc") +
            // ten characters said, four there
            record(0x0006, cell(0, 1) + formula) + record(0x0207, le16(10) + '\0' + "abcd") +
            record(0x0006, cell(0, 2) + formula) + record(0x0207, le16(2) + '\1' + utf16("张三"));
        QTemporaryDir dir;
        const WorkbookReader book(save(dir, "Workbook", workbookStream(Biff8, {}, cells)));
        QCOMPARE((QStringList{book.text(1, 1), book.text(1, 2), book.text(1, 3)}),
                 (QStringList{"abc", "", "张三"}));
        QCOMPARE(book.unreadableCells(), QStringList{"B1"});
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
};

QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
