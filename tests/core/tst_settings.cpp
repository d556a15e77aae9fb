/*
 * Tests how TGlobal reads and saves its GBK-encoded ini file. A missing file gives the defaults,
 * and the destructor writes the file. Section and key names match without regard to case. Keys
 * already in the file are replaced in place, and the rest are added after the section's last
 * non-blank line. Values longer than 2047 bytes are cut, line breaks are collapsed, and values GBK
 * cannot hold are kept out of the file. A failed write raises AppError and leaves the old file as
 * it was. The last case checks that AppPaths names the ini after the executable.
 */
#include "FileSizeLimit.h"
#include "TestCases.h"
#include "core/Errors.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "core/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {
// QVERIFY returns only from this helper on failure, so the calling case goes on and fails later on
// what it reads.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, so the comparisons fail instead of the
// helper stopping the case.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestSettings : public TestCases {
    Q_OBJECT
private slots:
    // The inner block makes TGlobal go out of scope before the file is read back, because the file
    // is only written when it is destroyed.
    void missingFileGivesDefaultsAndSaveWritesSixteenKeysInOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Feebook.ini");
        {
            TGlobal g(path);
            QCOMPARE(g.strdyf, QString("N"));
            QCOMPARE(g.strdyfs1, QString("Y"));
            QCOMPARE(g.strbtr, QString("收据收据专用票据"));
            QCOMPARE(g.strdydx, QString("2"));
            QCOMPARE(g.strjczy, QString("086"));
            QCOMPARE(g.strjxz2, QString("2、请学生按时到校上课。"));
            QVERIFY(g.strautopath.isEmpty());
            // Construction alone never creates the file; only the save at the end of the block
            // does.
            QVERIFY(!QFile::exists(path));
        } // the destructor saves
        const QList<QByteArray> lines = readFile(path).split('\n');
        QCOMPARE(lines.at(0).trimmed(), QByteArray("[Judge]"));
        QStringList keys;
        // Starts after the section header and keeps only lines with '=', taking the bytes before
        // it as the key, so order and count are checked together.
        for (int i = 1; i < lines.size(); ++i)
            if (lines[i].contains('=')) keys << QString::fromLatin1(lines[i].left(lines[i].indexOf('=')));
        QCOMPARE(keys, (QStringList{"str_zg", "str_kj", "str_skr", "str_bt", "str_qy", "strdyf", "strdyfs1",
                                    "strdyfs2", "str_crkr", "str_zdr", "strbtr", "strautopath", "strdydx",
                                    "strjxz1", "strjxz2", "strjczy"}));
        // Values are GBK bytes.
        QVERIFY(readFile(path).contains(Gbk::encode("strbtr=收据收据专用票据")));
    }

    void sectionAndKeysMatchWithoutCase_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("judge") << QByteArray("[judge]\r\nstrdydx=3\r\n");
        QTest::newRow("Judge") << QByteArray("[Judge]\r\nstrdydx=3\r\n");
        QTest::newRow("JUDGE, key in capitals") << QByteArray("[JUDGE]\r\nSTRDYDX=3\r\n");
    }
    // Each spelling must be both read and written back through the same section, whatever the case
    // of its header and key.
    void sectionAndKeysMatchWithoutCase() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        writeFile(path, content);
        TGlobal g(path);
        QCOMPARE(g.strdydx, QString("3"));
        g.strdydx = "4";
        g.SaveSettings();
        TGlobal again(path);
        QCOMPARE(again.strdydx, QString("4"));
        // The save went into the section that was there, not into a second one.
        QCOMPARE(readFile(path).count('['), 1);
    }

    void saveReplacesKeysInPlaceAndAddsTheOthersAtTheEndOfTheSection() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // The judge section has an upper-case key, a blank line and a comment before the blank
        // line that precedes [B], and the file ends without a line break.
        writeFile(path, "[A]\r\na=1\r\n\r\n[judge]\r\nSTRDYDX=3\r\nstr_kj=k\r\n\r\n; note\r\n\r\n[B]\r\nb=2");
        TGlobal(path).SaveSettings();
        // The keys there stay as they are; the others follow the section's last line that is not blank.
        const QString expected = "[A]\r\na=1\r\n\r\n[judge]\r\nSTRDYDX=3\r\nstr_kj=k\r\n\r\n; note\r\n"
                                 "str_zg=\r\nstr_skr=\r\nstr_bt=\r\nstr_qy=\r\n"
                                 "strdyf=N\r\nstrdyfs1=Y\r\nstrdyfs2=N\r\nstr_crkr=\r\nstr_zdr=\r\n"
                                 "strbtr=收据收据专用票据\r\nstrautopath=\r\n"
                                 "strjxz1=1、以上费用为不含税价格,家长如需开发票需另加总额的3%\r\n"
                                 "strjxz2=2、请学生按时到校上课。\r\nstrjczy=086\r\n\r\n[B]\r\nb=2\r\n";
        // STRDYDX keeps its spelling and value 3 and str_kj keeps k; the other fourteen come after
        // "; note", and "b=2" gains a closing CRLF.
        QCOMPARE(readFile(path), Gbk::encode(expected));
    }

    // A key that is present but empty stays empty, while strjczy, which is absent, takes its
    // default.
    void emptyValueIsNotTheDefault() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        writeFile(path, "[judge]\r\nstrdydx=\r\nstrbtr=\r\n");
        TGlobal g(path);
        QVERIFY(g.strdydx.isEmpty());
        QVERIFY(g.strbtr.isEmpty());
        QCOMPARE(g.strjczy, QString("086"));
    }

    void gbkValuesRoundTripAndAreCutAt2047Bytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // Each repeat is two characters of two GBK bytes each, so 4 bytes times 1100 gives 4400.
        const QString notice = QString("须知").repeated(1100); // 4400 GBK bytes
        writeFile(path, "[judge]\r\nstrjxz1=" + Gbk::encode(notice) +
                            "\r\nstr_crkr=" + Gbk::encode("张老师") + "\r\n");
        // 2047 bytes divided by 2 gives 1023 characters with one byte over; that byte begins a
        // character and is dropped rather than decoded.
        TGlobal g(path);
        QCOMPARE(g.str_crkr, QString("张老师"));
        // 2047 bytes hold 1023 whole characters; the half character is not kept.
        QCOMPARE(g.strjxz1, notice.left(1023));
    }

    void valueWithLineBreaksIsWrittenAsOneLine_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("pasted notice") << "1、学费一经缴纳概不退还\n2、请按时上课"
                                       << "1、学费一经缴纳概不退还 2、请按时上课";
        QTest::newRow("CR LF and an empty line") << "a\r\n\r\nb"
                                                 << "a b";
        QTest::newRow("lone CR") << "a\rb"
                                 << "a b";
        QTest::newRow("breaks at the ends") << "\r\na\n"
                                            << "a";
    }
    // Each row's runs of CR and LF become one space, and breaks at either end are trimmed.
    void valueWithLineBreaksIsWrittenAsOneLine() {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        TGlobal g(path);
        g.strjxz1 = value;
        g.SaveSettings();
        // The section and sixteen keys, each on a line of its own, no CR or LF but their ends.
        const QByteArray bytes = readFile(path);
        // 17 is the section line plus the sixteen keys, each ending in CRLF.
        QCOMPARE(bytes.count("\r\n"), 17);
        QVERIFY(!QByteArray(bytes).replace("\r\n", "").contains('\r'));
        QVERIFY(!QByteArray(bytes).replace("\r\n", "").contains('\n'));
        const TGlobal again(path);
        QCOMPARE(again.strjxz1, stored);
        // strjxz2 is unchanged, so no part of the collapsed value spilled into the following key.
        QCOMPARE(again.strjxz2, g.strjxz2);
    }

    // A value set by the program, not typed where it is refused (the last payee of a receipt), that
    // the GBK file cannot hold stays out of the file rather than come back as question marks.
    void valueTheFileCannotHoldIsNotWritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        writeFile(path, Gbk::encode("[Judge]\r\nstr_crkr=张老师\r\n"));
        TGlobal g(path);
        // These characters have no GBK encoding, so the old value must stay in the file, while
        // strdydx is still saved beside it.
        g.str_crkr = "김선생";
        g.strdydx = "3";
        g.SaveSettings();
        const TGlobal again(path);
        QCOMPARE(again.str_crkr, QString("张老师"));
        QCOMPARE(again.strdydx, QString("3"));
        QVERIFY(!readFile(path).contains('?'));
    }

    void unwritableFileRaisesUnableToWrite_data() {
        QTest::addColumn<QString>("kind");
        // room is counted in bytes past the old file's size and matters only for the "full" rows.
        QTest::addColumn<int>("room"); // beyond the old file's size, when the disk is full
        QTest::newRow("missing folder") << "missing" << 0;
        QTest::newRow("file marked read-only") << "read-only" << 0;
        QTest::newRow("disk full half-way") << "full" << 8;
        // Room for the first few keys: none of them may be saved without the others.
        QTest::newRow("disk full after some keys") << "full" << 64;
    }
    void unwritableFileRaisesUnableToWrite() {
        QFETCH(QString, kind);
        QFETCH(int, room);
        QTemporaryDir dir;
        // The folder does not exist, so the save cannot even create the file.
        const QString path = dir.filePath(kind == "missing" ? "no/such/folder/a.ini" : "a.ini");
        const QByteArray before("[Judge]\r\nstrdydx=2\r\n");
        if (kind != "missing") writeFile(path, before);
        if (kind == "read-only") QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        TGlobal g(path);
        g.strdydx = "3";
        try {
            // Room for the old file's size, not for all sixteen keys.
            std::optional<FileSizeLimit> full;
            // The limit lives only inside the try block, so it is gone before the file and folder
            // are checked below.
            if (kind == "full") full.emplace(before.size() + room);
            g.SaveSettings();
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QString("Unable to write to %1").arg(path));
        }
        // The failed save leaves the in-memory value as it was set.
        QCOMPARE(g.strdydx, QString("3"));
        if (kind != "missing") {
            QCOMPARE(readFile(path), before);
            // The old bytes are intact and no other file, hidden or not, is left in the folder.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
            // Gives the owner write permission again before the temporary folder is removed.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    void settingsFileIsNamedAfterTheExecutable_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("ini");
        QTest::newRow("abc.exe") << "abc.exe"
                                 << "abc.ini";
        QTest::newRow("Feebook") << "Feebook"
                                 << "Feebook.ini";
        QTest::newRow("Feebook.exe") << "Feebook.exe"
                                     << "Feebook.ini";
    }
    void settingsFileIsNamedAfterTheExecutable() {
        QFETCH(QString, exe);
        QFETCH(QString, ini);
        // The rows show that ".exe" is replaced by ".ini" and that a name without it gets ".ini"
        // added.
        AppPaths::setProgramFolder("/opt/school", exe);
        QCOMPARE(AppPaths::settingsFile(), "/opt/school/" + ini);
        // Clears the program folder so later cases do not resolve paths under "/opt/school".
        AppPaths::setProgramFolder(QString());
    }
};

FEEBOOK_CORE_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
