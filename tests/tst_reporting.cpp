#include "FileSizeLimit.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "reporting/Report.h"
#include "reporting/ReportDesignCanvas.h"
#include "reporting/ReportDesigner.h"
#include "reporting/ReportPageSetup.h"
#include "reporting/ReportPreview.h"
#include "reporting/ReportRenderer.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "widgets/FeebookApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

namespace {
ReportObject text(const QString& name, const QRectF& r, const QString& t) {
    ReportObject o;
    o.name = name;
    o.rect = r;
    o.text = t;
    return o;
}

ReportTemplate fixture() {
    ReportTemplate t;
    t.pageSize = {120, 60};
    t.margins = {5, 5, 5, 5};
    t.dataset = "qkdst_s";
    ReportObject title = text("memo1", {0, 0, 110, 8}, "[bt]");
    title.bold = true;
    title.fontSize = 14;
    title.align = Qt::AlignHCenter | Qt::AlignVCenter;
    ReportObject line;
    line.kind = ReportObject::Line;
    line.name = "line1";
    line.rect = {0, 9, 110, 0};
    ReportObject box;
    box.kind = ReportObject::Rect;
    box.name = "rect1";
    box.rect = {0, 10, 110, 30};
    ReportObject notice = text("memo12", {0, 42, 110, 8}, "");
    notice.wordWrap = true;
    t.objects = {title, line, box, text("memo2", {2, 12, 100, 6}, "学生：[dwmc] 日期：[drq]"), notice};
    return t;
}

void fillPrintTable(const TestEnv& env, const QString& name, const QString& title = "收据") {
    env.exec("delete from x_djbdy");
    env.exec("insert into x_djbdy(dwmc,bt,drq) values(?,?,?)", {name, title, "2026-03-05"});
}

} // namespace

class TestReporting : public TestCases {
    Q_OBJECT
private slots:
    void templateSurvivesFileRoundTrip() {
        TestEnv env(false);
        ReportTemplate t = fixture();
        t.copies = 2;
        t.copyOffset = 148.5;
        t.objects[0].fontFamily = "WenQuanYi Zen Hei";
        t.objects[3].align = Qt::AlignRight | Qt::AlignBottom;
        t.objects[3].frame = true;
        t.objects[3].lineWidth = 0.5;
        QString error;
        QVERIFY(t.save(env.path("t.rmf"), &error));
        ReportTemplate back;
        QVERIFY2(back.load(env.path("t.rmf"), &error), qPrintable(error));
        QVERIFY(back == t);
        QVERIFY(back.FindObject("MEMO12"));
        QCOMPARE(back.FindObject("memo12")->name, QString("memo12"));
        QVERIFY(!back.FindObject("memo13"));
    }

    void malformedTemplatesAreRejected_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("RMF\x01\x02 binary");
        QTest::newRow("other json") << QByteArray(R"({"a":1})");
        QTest::newRow("bad object type") << QByteArray(
            R"({"format":"feebook-report","page":{"width":10,"height":10},"objects":[{"type":"circle"}]})");
        QTest::newRow("text as position") << QByteArray(
            R"({"format":"feebook-report","page":{"width":10,"height":10},"objects":[{"x":"a"}]})");
        QTest::newRow("no page size")
            << QByteArray(R"({"format":"feebook-report","page":{"width":0,"height":10}})");
    }
    void malformedTemplatesAreRejected() {
        QFETCH(QByteArray, content);
        ReportTemplate t = fixture();
        QString error;
        QVERIFY(!t.fromJson(content, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(t == fixture()); // left as it was
    }

    void placeholdersTakeColumnValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << "[dwmc]"
                             << "张三";
        QTest::newRow("case of the name") << "[DWMC]"
                                          << "张三";
        QTest::newRow("around text") << "学生:[dwmc],共[hjje]元"
                                     << "学生:张三,共300.00元";
        QTest::newRow("empty value") << "a[zbz]b"
                                     << "ab";
        QTest::newRow("unknown kept") << "[nosuch] [注]"
                                      << "[nosuch] [注]";
        QTest::newRow("no placeholder") << "1、请按时上课。"
                                        << "1、请按时上课。";
    }
    void placeholdersTakeColumnValues() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const ReportDataLink::Row row{{"dwmc", "张三"}, {"hjje", "300.00"}, {"zbz", ""}};
        QCOMPARE(ReportRenderer::fillText(text, row), expected);
    }

    void preparingReadsThePrintTableAfresh() {
        TestEnv env;
        Report r;
        r.templ() = fixture();
        fillPrintTable(env, "张三");
        dbhouse->qkdst->open();
        r.PrepareReport();
        QCOMPARE(r.pages().size(), 1);
        QCOMPARE(r.pages()[0].value("dwmc"), QString("张三"));
        QCOMPARE(r.pages()[0].value("drq"), QString("2026-03-05"));
        // The dataset was left open on the old row; preparing reads the new one all the same.
        fillPrintTable(env, "李四");
        r.PrepareReport();
        QCOMPARE(r.pages()[0].value("dwmc"), QString("李四"));
        // The voucher link reads its own table.
        env.exec("insert into x_tkdyb(xm,je) values('王五',150)");
        r.templ().dataset = "qkdst2_s";
        r.PrepareReport();
        QCOMPARE(r.pages()[0].value("xm"), QString("王五"));
        QCOMPARE(r.pages()[0].value("je"), QString("150"));
        QVERIFY(ReportDataLink::columns("qkdst_s").contains("dwmc"));
        // An empty table still gives one page, with the placeholders empty.
        env.exec("delete from x_djbdy");
        r.templ().dataset = "qkdst_s";
        r.PrepareReport();
        QCOMPARE(r.pages().size(), 1);
        QVERIFY(r.pages()[0].isEmpty());
    }

    void renderedPdfHoldsTheTextsOnTheTemplatesPaper() {
        TestEnv env;
        Report r;
        r.templ() = fixture();
        r.FindObject("memo12")->text = "1、以上费用为不含税价格";
        fillPrintTable(env, "张三", "收据收据专用票据");
        r.PrepareReport();
        QVERIFY2(r.exportPdf(env.path("out.pdf")), qPrintable(r.lastError()));
        const QString text = pdfText(env.path("out.pdf"));
        QVERIFY2(text.contains("收据收据专用票据"), qPrintable(text));
        QVERIFY(text.contains("张三"));
        QVERIFY(text.contains("2026-03-05"));
        QVERIFY(text.contains("1、以上费用为不含税价格"));

        QPrinter printer;
        ReportRenderer(r.templ()).setupPrinter(printer);
        const QSizeF size = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        QVERIFY(qAbs(size.width() - 120) < 0.5 && qAbs(size.height() - 60) < 0.5);

        // What the renderer reports having drawn, in millimetres of the paper.
        QList<DrawnText> drawn;
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        ReportRenderer(r.templ()).drawPage(p, r.pages()[0], 1.0, &drawn);
        QCOMPARE(drawn.size(), 3);
        QCOMPARE(drawn[1].text, QString("学生：张三 日期：2026-03-05"));
        QCOMPARE(drawn[1].rect, QRectF(7, 17, 100, 6));
    }

    void repeatedCopiesDrawEverythingAgainLower() {
        ReportTemplate t = fixture();
        t.copies = 2;
        t.copyOffset = 100;
        QList<DrawnText> drawn;
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        ReportRenderer(t).drawPage(p, {{"bt", "收据"}}, 1.0, &drawn);
        QCOMPARE(drawn.size(), 4);
        QCOMPARE(drawn[2].rect.top() - drawn[0].rect.top(), 100.0);
    }

    void printCommandRunsDialogThenSaveThenPrint_data() {
        QTest::addColumn<QString>("dialog"); // "cancel", "pdf", or "folder": a PDF named as a folder
        QTest::addColumn<bool>("saveStep"); // the report has a save step
        QTest::addColumn<bool>("saveRefuses");
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("printed");
        QTest::newRow("cancel") << "cancel" << true << false << 0 << false;
        QTest::newRow("ok") << "pdf" << true << false << 1 << true;
        QTest::newRow("ok, save refused") << "pdf" << true << true << 1 << false;
        QTest::newRow("ok, no save step") << "pdf" << false << false << 0 << true;
        QTest::newRow("ok, no file name") << "folder" << true << false << 0 << false;
    }
    void printCommandRunsDialogThenSaveThenPrint() {
        QFETCH(QString, dialog);
        QFETCH(bool, saveStep);
        QFETCH(bool, saveRefuses);
        QFETCH(int, saves);
        QFETCH(bool, printed);
        TestEnv env;
        fillPrintTable(env, "张三");
        Report r;
        r.templ() = fixture();
        const QString pdf = env.path("print.pdf");
        int saveCount = 0;
        bool fileExistedAtSave = false;
        if (saveStep)
            r.setSaveOnPrint([&] {
                ++saveCount;
                fileExistedAtSave = QFile::exists(pdf);
                if (saveRefuses) Ui::refuse("学生姓名不能为空，或您已经打印过了，请先关闭打印界面！");
            });
        env.ui.printDialogs.enqueue(dialog == "cancel" ? cancelPrint()
                                    : dialog == "pdf"  ? printToPdf(pdf)
                                                       : printToPdf(env.folder()));
        bool stillShowing = false;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* preview = qobject_cast<ReportPreview*>(d);
            FeebookApplication::guarded([&] { preview->PreviewPrint(); });
            stillShowing = preview->pageCount() == 1;
            return int(QDialog::Rejected);
        });
        r.ShowReport();
        QCOMPARE(saveCount, saves);
        QVERIFY(!fileExistedAtSave);
        QCOMPARE(QFile::exists(pdf), printed);
        QVERIFY(stillShowing);
        QVERIFY(env.ui.unexpected.isEmpty());
        if (printed) QVERIFY(pdfText(pdf).contains("张三"));
        if (dialog == "folder")
            QCOMPARE(env.ui.texts(), QStringList{"请选择打印机，或给出PDF文件的完整路径和文件名。"});
    }

    void withoutPrintersTheDialogOffersANamedPdf() {
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("a printer is installed here");
        TestEnv env;
        env.exec("insert into x_djbdy(djh,dwmc) values('20260305001','张三')");
        Report r;
        r.templ() = fixture();
        QString offered;
        env.ui.printDialogs.enqueue([&](QPrinter* p) {
            offered = p->outputFormat() == QPrinter::PdfFormat ? p->outputFileName() : QString();
            return false;
        });
        QVERIFY(!r.PrintReport());
        QVERIFY2(offered.endsWith("/20260305001.pdf"), qPrintable(offered));
    }

    void previewZoomPagesAndExport() {
        TestEnv env;
        env.exec("insert into x_djbdy(dwmc) values('甲')");
        env.exec("insert into x_djbdy(dwmc) values('乙')");
        Report r;
        r.templ() = fixture();
        r.PrepareReport();
        ReportPreview preview(&r);
        QCOMPARE(preview.pageCount(), 2);
        preview.findChild<QPushButton*>("btnLast")->click();
        QCOMPARE(preview.page(), 1);
        preview.findChild<QPushButton*>("btnNext")->click();
        QCOMPARE(preview.page(), 1);
        preview.findChild<QPushButton*>("btnFirst")->click();
        QCOMPARE(preview.page(), 0);
        const int width = preview.findChild<QWidget*>("PageView")->width();
        preview.setZoom(2.0);
        QVERIFY(qAbs(preview.findChild<QWidget*>("PageView")->width() - 2 * width) <= 2);
        env.ui.fileNames.enqueue(env.path("export.pdf"));
        preview.findChild<QPushButton*>("btnExport")->click();
        const QString text = pdfText(env.path("export.pdf"));
        QVERIFY(text.contains("甲") && text.contains("乙"));
    }

    void loadForPrintRefusesMissingOrIncompleteTemplates_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "报表模板文件不存在";
        QTest::newRow("unreadable") << QByteArray("garbage") << "报表模板文件无法读取";
        ReportTemplate t = fixture();
        t.objects.removeLast();
        QTest::newRow("without memo12") << t.toJson() << "缺少对象 memo12";
    }
    void loadForPrintRefusesMissingOrIncompleteTemplates() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TestEnv env(false);
        const QString path = env.path("t.rmf");
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Report r;
        QVERIFY_THROWS_EXCEPTION(SilentAbort, r.loadForPrint(path, {"memo12"}));
        QVERIFY2(env.ui.lastText().contains(message), qPrintable(env.ui.lastText()));
        QVERIFY(env.ui.lastText().contains("t.rmf"));
    }

    void designerEditsAndSavesTheTemplate() {
        TestEnv env;
        const QString path = env.path("t.rmf");
        QString error;
        QVERIFY(fixture().save(path, &error));
        Report r;
        QVERIFY(r.LoadFromFile(path));
        env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* des = qobject_cast<ReportDesigner*>(d);
            ReportDesignCanvas* canvas = des->canvas();
            // Click on the line of the student's name, drag it 10 mm right and 5 mm down.
            const QPoint start = canvas->toWidget({20, 15});
            const double dpm = canvas->dotsPerMm();
            QTest::mousePress(canvas, Qt::LeftButton, {}, start);
            QTest::mouseMove(canvas, start + QPoint(qRound(10 * dpm), qRound(5 * dpm)));
            QTest::mouseRelease(canvas, Qt::LeftButton, {},
                                start + QPoint(qRound(10 * dpm), qRound(5 * dpm)));
            if (canvas->selected() != 3) return 0;
            auto* textEdit = d->findChild<QPlainTextEdit*>("edText");
            textEdit->setPlainText("姓名：");
            textEdit->moveCursor(QTextCursor::End);
            d->findChild<QComboBox*>("cbColumns")->setCurrentText("bjmc");
            d->findChild<QPushButton*>("btnInsertColumn")->click();
            d->findChild<QCheckBox*>("chkBold")->setChecked(true);
            d->findChild<QComboBox*>("cbAlign")->setCurrentIndex(2);
            d->findChild<QDoubleSpinBox*>("spW")->setValue(60);
            d->findChild<QPushButton*>("btnAddText")->click();
            d->findChild<QPushButton*>("btnAddText")->click();
            d->findChild<QPlainTextEdit*>("edText")->setPlainText("[skfs]");
            des->select(1);
            d->findChild<QPushButton*>("btnDelete")->click();
            d->findChild<QPushButton*>("btnSave")->click();
            return 0;
        });
        r.DesignReport();
        QVERIFY(env.ui.unexpected.isEmpty());
        ReportTemplate saved;
        QVERIFY(saved.load(path, &error));
        QVERIFY(saved == r.templ());
        const ReportObject* moved = saved.FindObject("memo2");
        QVERIFY(moved);
        QCOMPARE(moved->text, QString("姓名：[bjmc]"));
        QVERIFY(qAbs(moved->rect.x() - 12) < 0.3 && qAbs(moved->rect.y() - 17) < 0.3);
        QCOMPARE(moved->rect.width(), 60.0);
        QVERIFY(moved->bold);
        QCOMPARE(moved->align & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(!saved.FindObject("line1"));
        QVERIFY(saved.FindObject("memo3") && saved.FindObject("memo4"));
        QCOMPARE(saved.FindObject("memo4")->text, QString("[skfs]"));

        // Saved again without a change, the file loads back to the same template.
        const QByteArray before = saved.toJson();
        env.ui.dialogs.enqueue([](QDialog* d) {
            d->findChild<QPushButton*>("btnSave")->click();
            return 0;
        });
        r.DesignReport();
        ReportTemplate again;
        QVERIFY(again.load(path, &error));
        QVERIFY(again == saved);
        QCOMPARE(again.toJson(), before);
    }

    void designerSetsUpThePageAndSavesItInTheTemplate_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("paper"); // chosen from the list; empty: sizes typed
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("offset");
        QTest::newRow("A5 turned, second copy lower")
            << 2 << "A5 (148×210)" << true << QSizeF(210, 148) << 74.0;
        QTest::newRow("typed size, one copy") << 1 << "" << false << QSizeF(100, 150) << 0.0;
        QTest::newRow("roll keeps its length")
            << 1 << "POS58打印纸 (宽58)" << false << QSizeF(58, 120) << 0.0;
    }
    void designerSetsUpThePageAndSavesItInTheTemplate() {
        QFETCH(int, copies);
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, size);
        QFETCH(double, offset);
        TestEnv env;
        const QString path = env.path("t.rmf");
        ReportTemplate original = fixture(); // 120 x 60 mm
        original.copies = copies;
        original.copyOffset = copies > 1 ? 30 : 0;
        QString error;
        QVERIFY(original.save(path, &error));
        Report r;
        QVERIFY(r.LoadFromFile(path));

        QSize canvasSize;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            d->findChild<QPushButton*>("btnPageSetup")->click();
            canvasSize = static_cast<ReportDesigner*>(d)->canvas()->size();
            d->findChild<QPushButton*>("btnSave")->click();
            return 0;
        });
        bool offsetOffered = false;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* paperList = d->findChild<QComboBox*>("cbPaper");
            auto spin = [d](const char* name) { return d->findChild<QDoubleSpinBox*>(name); };
            d->findChild<QRadioButton*>(landscape ? "rbLandscape" : "rbPortrait")->click();
            if (paper.isEmpty()) {
                spin("spPaperWidth")->setValue(size.width());
                spin("spPaperHeight")->setValue(size.height());
                if (paperList->currentText() != "自定义") return 0;
            } else {
                paperList->setCurrentText(paper);
            }
            spin("spMarginLeft")->setValue(3);
            spin("spMarginTop")->setValue(4);
            spin("spMarginRight")->setValue(5);
            spin("spMarginBottom")->setValue(6);
            offsetOffered = spin("spCopyOffset")->isEnabled();
            spin("spCopyOffset")->setValue(74);
            d->findChild<QPushButton*>("btnOk")->click();
            return d->result();
        });
        r.DesignReport();
        QVERIFY2(env.ui.unexpected.isEmpty(), qPrintable(env.ui.unexpected.join(", ")));
        QCOMPARE(offsetOffered, copies > 1);

        ReportTemplate saved;
        QVERIFY(saved.load(path, &error));
        QCOMPARE(saved.pageSize, size);
        QCOMPARE(saved.margins, QMarginsF(3, 4, 5, 6));
        QCOMPARE(saved.copies, copies);
        QCOMPARE(saved.copyOffset, offset);
        QVERIFY(saved.objects == original.objects);
        QVERIFY(saved == r.templ());
        // The designer shows the new paper.
        QCOMPARE(canvasSize, QSize(qRound(size.width() * 4), qRound(size.height() * 4)));
    }

    void pageSetupRefusesMarginsThatLeaveNoPaper() {
        TestEnv env(false);
        ReportTemplate t = fixture(); // 120 x 60 mm
        ReportPageSetup setup(t);
        auto* left = setup.findChild<QDoubleSpinBox*>("spMarginLeft");
        left->setValue(60);
        setup.findChild<QDoubleSpinBox*>("spMarginRight")->setValue(60);
        setup.findChild<QPushButton*>("btnOk")->click();
        QCOMPARE(env.ui.lastText(), QString("页边距太大，纸上没有可以打印的地方！"));
        QCOMPARE(setup.result(), int(QDialog::Rejected));
        left->setValue(10);
        setup.findChild<QPushButton*>("btnOk")->click();
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        setup.applyTo(t);
        QCOMPARE(t.margins, QMarginsF(10, 5, 60, 5));
        QCOMPARE(t.pageSize, QSizeF(120, 60));
    }

    void designerClosedWithChangesAsksToSave_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<qint64>("room"); // what the disk takes before it is full; -1: no limit
        QTest::newRow("not saved") << false << qint64(-1);
        QTest::newRow("saved") << true << qint64(-1);
        QTest::newRow("disk full part-way") << true << qint64(256);
    }

    void designerClosedWithChangesAsksToSave() {
        QFETCH(bool, answer);
        QFETCH(qint64, room);
        TestEnv env(false);
        const QString path = env.path("t.rmf");
        QString error;
        QVERIFY(fixture().save(path, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.size() > room);
        Report r;
        QVERIFY(r.LoadFromFile(path));
        ReportDesigner des(&r.templ(), path, {});
        des.addObject(ReportObject::Rect);
        env.ui.answers.enqueue(answer);
        {
            std::optional<FileSizeLimit> full;
            if (room >= 0) full.emplace(room);
            des.findChild<QPushButton*>("btnClose")->click();
        }
        QCOMPARE(env.ui.shown.value(0).text, QString("报表模板已修改，是否保存？"));
        ReportTemplate onDisk;
        QVERIFY(onDisk.load(path, &error));
        QCOMPARE(QDir(env.folder()).entryList({"t.rmf*"}, QDir::Files | QDir::Hidden), QStringList{"t.rmf"});
        if (answer && room < 0) {
            QCOMPARE(env.ui.shown.size(), 1);
            QCOMPARE(r.templ().objects.size(), fixture().objects.size() + 1);
            QVERIFY(onDisk == r.templ());
            return;
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(r.templ() == fixture());
        if (answer) {
            // The failure is told, and the changes stay in the designer to be saved again.
            QCOMPARE(env.ui.shown.size(), 2);
            QVERIFY2(env.ui.shown[1].text.startsWith("保存报表模板失败：" + path + "\n"),
                     qPrintable(env.ui.shown[1].text));
            QVERIFY(des.modified());
        }
    }
};

FEEBOOK_TEST_MAIN(TestReporting)
#include "tst_reporting.moc"
