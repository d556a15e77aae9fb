// What stands at the places of the program's own files need not be what the program wrote there:
// a pipe, a link to some other file, a settings file an editor saved in its own way.
#include "Biff2.h"
#include "NamedPipe.h"
#include "PageSession.h"
#include "TestMain.h"
#include "Workbook.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "core/text/Gbk.h"
#include "pages/accounts/receivables/ReceivablesPage.h"
#include "pages/login/TFormdl.h"
#include "pages/login/TFormmmxg.h"
#include "pages/receipts/EntryPage.h"
#include "reporting/ReportDesigner.h"
#include "widgets/NamedChild.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace {
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The start of the program up to its main window, for a test that expects it to stop.
bool startStops() {
    Formmain = new TFormmain();
    Formmmxg = new TFormmmxg(Formmain);
    Formdl = new TFormdl(Formmain);
    return !Formmain->FormShow();
}

// A file elsewhere that someone linked to: whatever the program writes must leave it as it is.
const QByteArray LinkedScript = "#!/bin/sh\r\necho \"backup at night\"\r\n";
} // namespace

class TestProgramFiles : public TestCases {
    Q_OBJECT
private slots:
    // A pipe named as the settings file: the start says so, naming the file, and goes on with the
    // default settings instead of waiting for the pipe; its first save puts a settings file there.
    void startGoesOnPastAPipeNamedAsTheSettingsFile() {
        std::optional<NamedPipe> pipe; // outlives the program folder's settings, saved as it ends
        TestEnv env;
        const QString ini = AppPaths::settingsFile();
        delete AppGlobal;
        AppGlobal = nullptr;
        QFile::remove(ini);
        pipe.emplace(ini, Gbk::encode(QStringLiteral("[Judge]\r\nstrbtr=管道里的抬头\r\n")));
        QVERIFY(pipe->made());
        env.ui.clear();
        AppGlobal = new TGlobal(); // the settings are read before any window
        QCOMPARE(env.ui.texts(),
                 QStringList{QStringLiteral("设置文件“%1”不是普通文件，程序不能读取它，本次按默认设置运行。")
                                 .arg(native(ini))});
        QCOMPARE(env.ui.shown[0].icon, MessageIcon::Warning);
        QCOMPARE(AppGlobal->strbtr, QString("收据收据专用票据"));

        env.startMainWindow();
        QCOMPARE(pipe->readersMet(), 0);
        QVERIFY(QFileInfo(ini).isFile());
        const TGlobal again(ini);
        QCOMPARE(again.strautopath, env.folder() + "backup");
        QCOMPARE(again.strbtr, QString("收据收据专用票据"));
    }

    // A pipe named as the data file: the start stops with a message naming it, before the login,
    // and nothing waits on the pipe.
    void startStopsAtAPipeNamedAsTheDataFile() {
        TestEnv env(false);
        const QString data = AppPaths::databaseFile();
        NamedPipe pipe(data, QByteArray(4096, 'x'));
        QVERIFY(pipe.made());
        QVERIFY(startStops());
        QCOMPARE(env.ui.texts(),
                 QStringList{QStringLiteral("数据文件“%1”不是普通文件，程序不能打开它。").arg(native(data))});
        QCOMPARE(pipe.readersMet(), 0);
    }

    // Every file the program writes by its own name takes the place of a link planted there; the
    // file the link led to stays as it was.
    void writesReplaceALinkAtTheirPlace_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("settings, the receipt title saved") << "settings";
        QTest::newRow("receipt template, saved from the designer") << "template";
        QTest::newRow("student export") << "students";
        QTest::newRow("payments export to a workbook") << "payments";
    }
    void writesReplaceALinkAtTheirPlace() {
        QFETCH(QString, what);
        PageSession s;
        TestEnv& env = s.env;
        env.copyReports();
        QDir().mkpath(env.path("elsewhere"));
        QString target, linked = env.path("elsewhere/night.sh");
        QByteArray linkedBytes = LinkedScript;
        if (what == "settings") {
            target = AppPaths::settingsFile();
        } else if (what == "template") {
            // A template shared from elsewhere: designing it here saves a template of this folder.
            target = env.path("report/st.rmf");
            linked = env.path("elsewhere/st.rmf");
            QVERIFY(QFile::rename(target, linked));
            linkedBytes = bytesOf(linked);
        } else {
            target = env.path(what + ".xls");
        }
        if (linkedBytes == LinkedScript) writeBytes(linked, LinkedScript);
        QFile::remove(target);
        QVERIFY(QFile::link(linked, target));
        env.ui.clear();

        if (what == "settings") {
            s.open("TabSheet4");
            s.control<QLineEdit>("Edit107")->setText("阳光学校收据");
            s.press("BitBtn57");
            QCOMPARE(env.ui.texts(), QStringList{"保存成功！"});
            QCOMPARE(TGlobal(target).strbtr, QString("阳光学校收据"));
        } else if (what == "template") {
            int objects = -1;
            env.ui.dialogs.enqueue([&objects](QDialog* d) {
                auto* des = qobject_cast<ReportDesigner*>(d);
                des->addObject(ReportObject::Text);
                objects = int(des->work().objects.size());
                des->save();
                return 0;
            });
            s.w->entryPage()->BitBtn23Click();
            ReportTemplate saved;
            QString error;
            QVERIFY2(saved.load(target, &error), qPrintable(error));
            QCOMPARE(int(saved.objects.size()), objects);
        } else if (what == "students") {
            env.exec("insert into x_dwmcb(dwmc,pyzjh,bjmc) values('张三','zs','一班')");
            s.open("TabSheet3");
            env.ui.fileNames.enqueue(target);
            s.press("BitBtn38");
            QCOMPARE(env.ui.texts(), QStringList{"数据导出完毕！"});
            QCOMPARE(Biff2::read(target).at(1, 1), QVariant("张三"));
        } else {
            const QString today = QDate::currentDate().toString("yyyy-MM-dd");
            env.exec("insert into x_djb(djh,drq,dwmc,hjje,sskje,wfkje,shf) "
                     "values('20240301001',?,'张三',300,100,200,'否')",
                     {today});
            env.exec("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,khmc,bz,skfs) "
                     "values('HK24030100100001','','20240301001','',100,?,'086','张三','应收款','现金')",
                     {today});
            s.open("TabSheet9");
            s.press("BitBtn51");
            env.ui.fileNames.enqueue(target);
            env.ui.answers.enqueue(true); // the file is there: replace it
            s.press("BitBtn59");
            QCOMPARE(env.ui.texts(), QStringList{"该文件已经存在，要覆盖吗？"});
            const Workbook book = readWorkbook(target);
            QVERIFY(book.opened);
            QCOMPARE(book.at(1, 0), QString("HK24030100100001"));
        }
        QVERIFY(!QFileInfo(target).isSymLink());
        QVERIFY(QFileInfo(target).isFile());
        QCOMPARE(bytesOf(linked), linkedBytes);
        // Nothing half-written is left beside the file.
        QCOMPARE(QDir(QFileInfo(target).path()).entryList({QFileInfo(target).fileName() + "*"}, QDir::Files),
                 QStringList{QFileInfo(target).fileName()});
    }

    // A settings file an editor saved as UTF-8 with a byte-order mark is read as UTF-8, and the
    // next save writes it back in GBK, in the one section it has.
    void settingsWithAByteOrderMarkAreReadAndWrittenBackInGbk() {
        TestEnv env;
        const QString ini = AppPaths::settingsFile();
        delete AppGlobal;
        AppGlobal = nullptr;
        writeBytes(ini, "\xEF\xBB\xBF" + QStringLiteral("[Judge]\r\nstrbtr=阳光学校收据\r\n"
                                                        "strjxz2=2、请家长按时接送。\r\nstrdydx=3\r\n")
                                             .toUtf8());
        AppGlobal = new TGlobal();
        TFormmain* w = env.startMainWindow();
        QCOMPARE(AppGlobal->strbtr, QString("阳光学校收据"));
        QCOMPARE(AppGlobal->strjxz2, QString("2、请家长按时接送。"));
        QCOMPARE(AppGlobal->strdydx, QString("3"));
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(w->findChild<QWidget*>("TabSheet4"));
        QCOMPARE(w->findChild<QLineEdit*>("Edit107")->text(), QString("阳光学校收据"));

        w->findChild<QLineEdit*>("Edit107")->setText("阳光学校收费收据");
        PageSession::press(w->findChild<QPushButton*>("BitBtn57"));
        const QByteArray saved = bytesOf(ini);
        QVERIFY(saved.startsWith("[Judge]\r\n"));
        QCOMPARE(saved.toLower().count("[judge]"), 1);
        QVERIFY(saved.contains(Gbk::encode(QStringLiteral("strjxz2=2、请家长按时接送。\r\n"))));
        QVERIFY(saved.contains(Gbk::encode(QStringLiteral("strbtr=阳光学校收费收据\r\n"))));
        const TGlobal again(ini);
        QCOMPARE(again.strbtr, QString("阳光学校收费收据"));
        QCOMPARE(again.strjxz2, QString("2、请家长按时接送。"));
        QCOMPARE(again.strdydx, QString("3"));
    }
};

FEEBOOK_TEST_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
