/*
 * Tests the reporting module end to end: template files saved, loaded and refused with messages
 * that say where; placeholders filled from print-table rows; rendering to PDF and to images, with
 * copies repeated lower on the paper; the preview's paging, zoom, partial painting and one-time
 * layout; the designer and page-setup dialogs, driven through their named child widgets; and the
 * print command's order of dialog, save step and print. Helpers in the anonymous namespace build
 * templates that the tests then alter. Most tests script the UI through TestEnv's ui queues, which
 * hold answers for dialogs, print dialogs, file names and questions, and read back the messages it
 * recorded. Handlers are always queued before the call that opens the dialog.
 */
#include "FileSizeLimit.h"
#include "PdfText.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "core/data/Tdbhouse.h"
#include "reporting/Report.h"
#include "reporting/ReportDesignCanvas.h"
#include "reporting/ReportDesigner.h"
#include "reporting/ReportPageSetup.h"
#include "reporting/ReportPageView.h"
#include "reporting/ReportPreview.h"
#include "reporting/ReportRenderer.h"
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
#include <QScrollArea>
#include <QScrollBar>
#include <optional>
#include <sys/stat.h>

namespace {
// Sets only the name, the rectangle in millimetres and the text; every other field keeps the
// ReportObject default.
ReportObject text(const QString& name, const QRectF& r, const QString& t) {
    ReportObject o;
    o.name = name;
    o.rect = r;
    o.text = t;
    return o;
}

// Builds a 120 x 60 mm receipt with 5 mm margins whose objects come in a fixed order: memo1 at
// index 0, line1, rect1, memo2 at index 3 and memo12 last. Tests rely on that order through
// objects[0], objects[3], selected() == 3 and removeLast(). Rectangles are measured inside the
// margins, so memo2 at {2, 12} lands at {7, 17} on the paper.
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
    // A height of zero makes this a horizontal rule 9 mm below the top margin.
    line.rect = {0, 9, 110, 0};
    ReportObject box;
    box.kind = ReportObject::Rect;
    box.name = "rect1";
    box.rect = {0, 10, 110, 30};
    // Starts empty: the tests that need memo12 drawn set its text themselves, and an empty text is
    // not reported as drawn.
    ReportObject notice = text("memo12", {0, 42, 110, 8}, "");
    notice.wordWrap = true;
    t.objects = {title, line, box, text("memo2", {2, 12, 100, 6}, "学生：[dwmc] 日期：[drq]"), notice};
    return t;
}

// Clears x_djbdy and inserts exactly one row, so each preparation yields one page. The fixed date
// lets tests look for "2026-03-05" in the output.
void fillPrintTable(const TestEnv& env, const QString& name, const QString& title = "收据") {
    env.exec("delete from x_djbdy");
    env.exec("insert into x_djbdy(dwmc,bt,drq) values(?,?,?)", {name, title, "2026-03-05"});
}

// A tall page of short texts "t0" to "t<n-1>", one every 100 mm, each 20 mm high, drawn `copies`
// times 500 mm apart.
ReportTemplate tallPage(int texts, int copies = 1) {
    // With 10 texts, text i spans i*100 to i*100+20 mm. With two copies the second one is 500 mm
    // lower, so t1's copy sits at 600 to 620 mm, on the same band as t6.
    ReportTemplate t;
    t.pageSize = {100, 1000};
    t.margins = {0, 0, 0, 0};
    t.copies = copies;
    t.copyOffset = copies > 1 ? 500 : 0;
    for (int i = 0; i < texts; ++i)
        t.objects << text(QString("t%1").arg(i), {0, i * 100.0, 90, 20}, QString("t%1").arg(i));
    return t;
}

// Keeps the drawing order, so a comparison against a QStringList checks the order as well as the
// set.
QStringList textsOf(const QList<DrawnText>& drawn) {
    QStringList texts;
    for (const DrawnText& d : drawn)
        texts << d.text;
    return texts;
}

// A template as heavy as the caps let it be: wrapped texts of Chinese characters.
ReportTemplate heavy(int texts, int characters, int copies) {
    // Uses an A4-sized page, with copies stacked only 3 mm apart, so copies overlap rather than
    // fit the paper.
    ReportTemplate t;
    t.pageSize = {210, 297};
    t.copies = copies;
    t.copyOffset = copies > 1 ? 3 : 0;
    QString filler;
    for (int i = 0; i < characters; ++i)
        filler += QChar(char16_t(0x4E00 + (i * 7919) % 20000));
    for (int i = 0; i < texts; ++i) {
        // i % 28 puts the boxes in 28 rows, 10 mm apart, from 0 to 270 mm. Text 28 starts again at
        // the top, so many texts overlap.
        ReportObject o = text(QString("memo%1").arg(i + 1), {0, (i % 28) * 10.0, 194, 10}, filler);
        o.wordWrap = true;
        t.objects << o;
    }
    return t;
}
} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that the slot of the
// same name runs once each.
class TestReporting : public TestCases {
    Q_OBJECT
private slots:
    // Changes fields away from the fixture's values so that the equality after reloading covers
    // copies, copy offset, font family, alignment, frame and line width. The lookups show
    // FindObject ignores case ("MEMO12" is found) while the stored name keeps its case.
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

    // Each row fails at a different stage: the bytes are not JSON, the format marker is missing,
    // the object type is unknown, a position is a string, and the page width is zero.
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
        // The template starts as the fixture, so the failed parse can be checked for leaving every
        // field untouched.
        QVERIFY(!t.fromJson(content, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(t == fixture()); // left as it was
    }

    // Placeholder names match a row's columns regardless of case. A column with an empty value
    // removes its placeholder. A name the row lacks keeps its brackets verbatim, with non-ASCII
    // names too.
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
        // Only these three columns exist, so "nosuch" and "注" stay unmatched.
        const ReportDataLink::Row row{{"dwmc", "张三"}, {"hjje", "300.00"}, {"zbz", ""}};
        QCOMPARE(ReportRenderer::fillText(text, row), expected);
    }

    void preparingReadsThePrintTableAfresh() {
        TestEnv env;
        Report r;
        r.templ() = fixture();
        fillPrintTable(env, "张三");
        // Opens the dataset on the first row before preparing, which sets up the situation that
        // the later comment describes.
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
        // Switching the template's dataset name is enough to make the next PrepareReport read
        // x_tkdyb instead of x_djbdy.
        r.templ().dataset = "qkdst2_s";
        r.PrepareReport();
        QCOMPARE(r.pages()[0].value("xm"), QString("王五"));
        QCOMPARE(r.pages()[0].value("je"), QString("150"));
        // Column names come from the dataset definition and do not depend on rows being present.
        QVERIFY(ReportDataLink::columns("qkdst_s").contains("dwmc"));
        // An empty table still gives one page, with the placeholders empty.
        env.exec("delete from x_djbdy");
        r.templ().dataset = "qkdst_s";
        r.PrepareReport();
        QCOMPARE(r.pages().size(), 1);
        QVERIFY(r.pages()[0].isEmpty());
    }

    // A PDF takes the place of a link planted at its name; the file the link led to stays as it was.
    void pdfReplacesALinkAtItsPlace() {
        TestEnv env;
        Report r;
        r.templ() = fixture();
        fillPrintTable(env, "张三", "收据收据专用票据");
        r.PrepareReport();
        // Plants out.pdf as a symbolic link to a script, so the export must replace the link
        // itself and not write through it.
        const QString linked = env.path("night.sh"), target = env.path("out.pdf");
        QFile script(linked);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho night\n");
        script.close();
        QVERIFY(QFile::link(linked, target));
        QVERIFY2(r.exportPdf(target), qPrintable(r.lastError()));
        QVERIFY(!QFileInfo(target).isSymLink());
        QVERIFY(pdfText(target).contains("张三"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QCOMPARE(script.readAll(), QByteArray("#!/bin/sh\necho night\n"));
    }

    void renderedPdfHoldsTheTextsOnTheTemplatesPaper() {
        TestEnv env;
        Report r;
        r.templ() = fixture();
        // Edited through the Report before preparing, so the change lands in r.templ() and reaches
        // both the PDF and the drawPage call below.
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
        // A tolerance of half a millimetre absorbs the rounding of the page layout's conversion to
        // printer units.
        QVERIFY(qAbs(size.width() - 120) < 0.5 && qAbs(size.height() - 60) < 0.5);

        // What the renderer reports having drawn, in millimetres of the paper.
        QList<DrawnText> drawn;
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        // With scale 1.0 the reported rectangles stay in paper millimetres, so the 10 x 10 image
        // only gives the painter a target.
        ReportRenderer(r.templ()).drawPage(p, r.pages()[0], 1.0, &drawn);
        // Three texts: memo1, memo2 and memo12. The line and the rectangle are not texts, so they
        // are not reported.
        QCOMPARE(drawn.size(), 3);
        QCOMPARE(drawn[1].text, QString("学生：张三 日期：2026-03-05"));
        // memo2's {2, 12, 100, 6} plus the 5 mm left and top margins gives {7, 17, 100, 6}.
        QCOMPARE(drawn[1].rect, QRectF(7, 17, 100, 6));
    }

    void repeatedCopiesDrawEverythingAgainLower() {
        ReportTemplate t = fixture();
        t.copies = 2;
        t.copyOffset = 100;
        QList<DrawnText> drawn;
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        // The row holds only bt, and memo12 is empty, so each copy reports two texts, memo1 and
        // memo2. Indices 0 and 1 are the first copy, 2 and 3 the second.
        ReportRenderer(t).drawPage(p, {{"bt", "收据"}}, 1.0, &drawn);
        QCOMPARE(drawn.size(), 4);
        // drawn[2] is memo1 of the second copy, exactly copyOffset = 100 mm below drawn[0].
        QCOMPARE(drawn[2].rect.top() - drawn[0].rect.top(), 100.0);
    }

    // Rows cover cancelling the print dialog (no save, no print), a save that refuses (the save
    // runs once but printing stops), a report without a save step, and a PDF path that names a
    // folder (refused before saving, with a message).
    void printCommandRunsDialogThenSaveThenPrint_data() {
        QTest::addColumn<QString>("dialog"); // "cancel", "pdf", or "folder": a PDF named as a folder
        QTest::addColumn<bool>("saveStep");  // the report has a save step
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
                // A refusing save step calls Ui::refuse, so no PDF is written in that row.
                if (saveRefuses) Ui::refuse("学生姓名不能为空，或您已经打印过了，请先关闭打印界面！");
            });
        // The print dialog answer is chosen by the row: cancel, print to the PDF path, or print to
        // a PDF named after the existing folder.
        env.ui.printDialogs.enqueue(dialog == "cancel" ? cancelPrint()
                                    : dialog == "pdf"  ? printToPdf(pdf)
                                                       : printToPdf(env.folder()));
        bool stillShowing = false;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            auto* preview = qobject_cast<ReportPreview*>(d);
            // Runs PreviewPrint through guarded, so the handler goes on to check that the preview
            // still shows its one page, whatever the outcome.
            FeebookApplication::guarded([&] { preview->PreviewPrint(); });
            stillShowing = preview->pageCount() == 1;
            return int(QDialog::Rejected);
        });
        r.ShowReport();
        QCOMPARE(saveCount, saves);
        // Holds in every row: with no save step the flag is never set, and otherwise the save ran
        // before any file was written.
        QVERIFY(!fileExistedAtSave);
        QCOMPARE(QFile::exists(pdf), printed);
        QVERIFY(stillShowing);
        QVERIFY(env.ui.unexpected.isEmpty());
        if (printed) QVERIFY(pdfText(pdf).contains("张三"));
        if (dialog == "folder")
            QCOMPARE(env.ui.texts(), QStringList{"请选择打印机，或给出PDF文件的完整路径和文件名。"});
    }

    void withoutPrintersTheDialogOffersANamedPdf() {
        // Runs only where no printer is installed, since the offered PDF name is the case under
        // test.
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("a printer is installed here");
        TestEnv env;
        env.exec("insert into x_djbdy(djh,dwmc) values('20260305001','张三')");
        Report r;
        r.templ() = fixture();
        QString offered;
        // Records the file name offered when the dialog defaults to PDF output, then cancels. That
        // cancel makes PrintReport return false.
        env.ui.printDialogs.enqueue([&](QPrinter* p) {
            offered = p->outputFormat() == QPrinter::PdfFormat ? p->outputFileName() : QString();
            return false;
        });
        QVERIFY(!r.PrintReport());
        // The offered name comes from the row's djh column, here 20260305001.
        QVERIFY2(offered.endsWith("/20260305001.pdf"), qPrintable(offered));
    }

    void previewZoomPagesAndExport() {
        TestEnv env;
        env.exec("insert into x_djbdy(dwmc) values('甲')");
        env.exec("insert into x_djbdy(dwmc) values('乙')");
        Report r;
        r.templ() = fixture();
        r.PrepareReport();
        // Two rows in x_djbdy give two pages, numbered from 0.
        ReportPreview preview(&r);
        QCOMPARE(preview.pageCount(), 2);
        preview.findChild<QPushButton*>("btnLast")->click();
        QCOMPARE(preview.page(), 1);
        // Next on the last page stays at index 1 instead of wrapping to the first page.
        preview.findChild<QPushButton*>("btnNext")->click();
        QCOMPARE(preview.page(), 1);
        preview.findChild<QPushButton*>("btnFirst")->click();
        QCOMPARE(preview.page(), 0);
        const int width = preview.findChild<QWidget*>("PageView")->width();
        preview.setZoom(2.0);
        // Doubling the zoom doubles the page view's width, give or take 2 pixels of rounding.
        QVERIFY(qAbs(preview.findChild<QWidget*>("PageView")->width() - 2 * width) <= 2);
        // The export button takes its file name from this queued answer, and the PDF holds both
        // pages.
        env.ui.fileNames.enqueue(env.path("export.pdf"));
        preview.findChild<QPushButton*>("btnExport")->click();
        const QString text = pdfText(env.path("export.pdf"));
        QVERIFY(text.contains("甲") && text.contains("乙"));
    }

    void loadForPrintRefusesMissingOrIncompleteTemplates_data() {
        // Both this and the next row leave the text check to mention the file name as well.
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "报表模板文件不存在";
        QTest::newRow("unreadable") << QByteArray("garbage") << "报表模板文件无法读取";
        ReportTemplate t = fixture();
        t.objects.removeLast();
        // Removing the last object drops memo12, the object that loadForPrint is told to require.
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
        // loadForPrint shows its message and then throws SilentAbort. The message must contain
        // both the reason and the file name.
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
            // Returning early when memo2 is not selected leaves the template unsaved, so the
            // assertions after DesignReport fail.
            if (canvas->selected() != 3) return 0;
            auto* textEdit = d->findChild<QPlainTextEdit*>("edText");
            textEdit->setPlainText("姓名：");
            // Moving the cursor to the end makes the inserted column follow the typed text, giving
            // "姓名：[bjmc]".
            textEdit->moveCursor(QTextCursor::End);
            d->findChild<QComboBox*>("cbColumns")->setCurrentText("bjmc");
            d->findChild<QPushButton*>("btnInsertColumn")->click();
            d->findChild<QCheckBox*>("chkBold")->setChecked(true);
            // The assertion on the horizontal alignment shows that index 2 of cbAlign is right
            // alignment.
            d->findChild<QComboBox*>("cbAlign")->setCurrentIndex(2);
            d->findChild<QDoubleSpinBox*>("spW")->setValue(60);
            // Two added texts get memo3 and memo4 as names, since memo1, memo2 and memo12 are
            // taken. The text typed next goes to memo4, the one added last.
            d->findChild<QPushButton*>("btnAddText")->click();
            d->findChild<QPushButton*>("btnAddText")->click();
            d->findChild<QPlainTextEdit*>("edText")->setPlainText("[skfs]");
            // Selects index 1, line1, before deleting, so the rule is what disappears.
            des->select(1);
            d->findChild<QPushButton*>("btnDelete")->click();
            d->findChild<QPushButton*>("btnSave")->click();
            return 0;
        });
        r.DesignReport();
        QVERIFY(env.ui.unexpected.isEmpty());
        ReportTemplate saved;
        QVERIFY(saved.load(path, &error));
        // What the designer saved is exactly what it left in r.templ().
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

    // A5 turned to landscape swaps 148 x 210 into 210 x 148, and the typed offset of 74 is kept
    // because there are two copies. With one copy the offset spin is disabled and the saved offset
    // stays 0. The roll paper sets a width of 58 mm, while the height comes out as 120 mm.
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
        // Starts from an offset of 30 so that the saved 74 can only come from the page setup
        // dialog.
        original.copyOffset = copies > 1 ? 30 : 0;
        QString error;
        QVERIFY(original.save(path, &error));
        Report r;
        QVERIFY(r.LoadFromFile(path));

        QSize canvasSize;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            // The page setup dialog opens from inside the designer's handler and takes the second
            // queued handler. The canvas size is read after it closes, to see the new paper.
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
                // Typing sizes must switch the paper list to its custom entry. Otherwise returning
                // 0 leaves the template unchanged and the size check fails.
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
            // Returns the dialog's own result, so a refused OK would reach the designer as a
            // rejection.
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
        // Page setup changes only page properties: the objects are saved as they were.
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
        // Left and right margins of 60 mm each use all 120 mm of the fixture's width, leaving zero
        // printable width.
        left->setValue(60);
        setup.findChild<QDoubleSpinBox*>("spMarginRight")->setValue(60);
        setup.findChild<QPushButton*>("btnOk")->click();
        QCOMPARE(env.ui.lastText(), QString("页边距太大，纸上没有可以打印的地方！"));
        QCOMPARE(setup.result(), int(QDialog::Rejected));
        // With a 10 mm left margin, 50 mm remain and OK is accepted.
        left->setValue(10);
        setup.findChild<QPushButton*>("btnOk")->click();
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        // applyTo copies the margins into the template and leaves the page size as it was.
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
        // The designer edits r.templ() through a pointer, and adding a rectangle marks it
        // modified, which makes closing ask to save.
        ReportDesigner des(&r.templ(), path, {});
        des.addObject(ReportObject::Rect);
        env.ui.answers.enqueue(answer);
        {
            // The size limit lasts only for this block, so it covers the save triggered by the
            // close click and not the checks that follow.
            std::optional<FileSizeLimit> full;
            if (room >= 0) full.emplace(room);
            des.findChild<QPushButton*>("btnClose")->click();
        }
        QCOMPARE(env.ui.shown.value(0).text, QString("报表模板已修改，是否保存？"));
        ReportTemplate onDisk;
        QVERIFY(onDisk.load(path, &error));
        // After a save succeeds, is declined or fails, only t.rmf is left: no temporary or hidden
        // file with that prefix remains.
        QCOMPARE(QDir(env.folder()).entryList({"t.rmf*"}, QDir::Files | QDir::Hidden), QStringList{"t.rmf"});
        // Only a successful save reaches this branch, and it shows a single message.
        if (answer && room < 0) {
            QCOMPARE(env.ui.shown.size(), 1);
            QCOMPARE(r.templ().objects.size(), fixture().objects.size() + 1);
            QVERIFY(onDisk == r.templ());
            return;
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Declined or failed, the Report's template still equals the fixture, so the designer's
        // changes reach r.templ() only through a successful save.
        QVERIFY(r.templ() == fixture());
        if (answer) {
            // The failure is told, and the changes stay in the designer to be saved again.
            QCOMPARE(env.ui.shown.size(), 2);
            QVERIFY2(env.ui.shown[1].text.startsWith("保存报表模板失败：" + path + "\n"),
                     qPrintable(env.ui.shown[1].text));
            QVERIFY(des.modified());
        }
    }

    // Something other than a file under a template's name: printing and designing say so, naming
    // it, and never wait on it.
    void templateThatIsNoFileIsRefusedNamingIt_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("design");
        // Makes six rows: each of the three kinds, once for printing and once for designing.
        for (const char* kind : {"pipe", "folder", "device"}) {
            QTest::addRow("%s, print", kind) << kind << false;
            QTest::addRow("%s, design", kind) << kind << true;
        }
    }
    void templateThatIsNoFileIsRefusedNamingIt() {
        QFETCH(QString, kind);
        QFETCH(bool, design);
        TestEnv env(false);
        const QString path = env.path("st.rmf");
        if (kind == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile::link("/dev/zero", path));
        Report r;
        if (design)
            QVERIFY_THROWS_EXCEPTION(SilentAbort, r.DesignFile(path, "qkdst_s"));
        else
            QVERIFY_THROWS_EXCEPTION(SilentAbort, r.loadForPrint(path, {"memo12"}));
        const QString shown = env.ui.lastText();
        // The message names the absolute path, not the relative form given.
        QVERIFY2(shown.contains(QFileInfo(path).absoluteFilePath()), qPrintable(shown));
        QVERIFY2(shown.contains("不是普通文件"), qPrintable(shown));
        QVERIFY(env.ui.unexpected.isEmpty()); // no designer opened
    }

    // A refused template is told in Chinese: what is wrong, and where (line and column of the
    // text, or the object and its field).
    void templateRefusalsSayWhatAndWhere_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray head = "{\n  \"format\": \"feebook-report\",\n";
        QTest::newRow("illegal number") << head + "  \"page\": {\"width\": -x}\n}"
                                        << "第 3 行第 22 列：数字不合法";
        QTest::newRow("too deeply nested")
            << head + "  \"objects\": " + QByteArray(2000, '[') << "第 3 行第 1038 列：嵌套层数太多";
        QTest::newRow("text saved as GBK") << head + "  \"objects\": [{\"text\": \"\xd5\xc5\xc8\xfd\"}]\n}"
                                           << "第 3 行第 25 列：文字不是UTF-8编码";
        QTest::newRow("missing comma") << head + "  \"dataset\": \"qkdst_s\"\n  \"objects\": []\n}"
                                       << "第 4 行第 4 列：对象没有正确结束（缺少逗号或 }）";
        // Valid JSON, but an array rather than an object, so it is refused as not being a
        // template, with no position.
        QTest::newRow("not a template") << QByteArray("[1, 2]") << "不是本程序的报表模板";
        QTest::newRow("paper of no width") << head + "  \"page\": {\"width\": 0, \"height\": 10}\n}"
                                           << "超出范围：纸张宽为 0（必须大于 0）";
        QTest::newRow("unknown object type")
            << head + "  \"objects\": [{\"name\": \"memo1\"}, {\"type\": \"circle\", \"name\": \"memo9\"}]\n}"
            << "第 2 个对象（memo9）的类型“circle”不是 text、line 或 rect";
        QTest::newRow("position as text") << head + "  \"objects\": [{\"name\": \"memo1\", \"x\": \"a\"}]\n}"
                                          << "第 1 个对象（memo1）的\"x\"（左边）不是数字，而是 “a”";
    }
    void templateRefusalsSayWhatAndWhere() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TestEnv env(false);
        const QString path = env.path("t.rmf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Report r;
        // No required objects are named here, so every refusal comes from reading or checking the
        // file itself.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, r.loadForPrint(path));
        const QString shown = env.ui.lastText();
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY2(shown.startsWith("报表模板文件无法读取：" + QFileInfo(path).absoluteFilePath()),
                 qPrintable(shown));
        // No English wording from the parser or the checks may reach the message that is shown.
        static const QRegularExpression english("illegal|invalid|unterminated|nested|missing|garbage|must be|"
                                                "not a |unknown|is not");
        QVERIFY2(!shown.contains(english), qPrintable(shown));
    }

    // A paint of part of the preview's page draws the objects in that part and no others.
    void previewPaintsOnlyWhatIsSeen_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("copies");
        QTest::addColumn<double>("top"); // mm of the page, the part painted
        QTest::addColumn<double>("bottom");
        QTest::addColumn<QStringList>("painted");
        // On the tall page, text i covers i*100 to i*100+20 mm. From 150 to 190 mm lies between t1
        // and t2; 310 to 410 mm touches t3 (300 to 320) and t4 (400 to 420). In the second copy
        // row, 590 to 610 mm meets t6 and t1's copy at 600 to 620, with the first copy drawn
        // first.
        QTest::newRow("top") << 1.0 << 1 << 0.0 << 50.0 << QStringList{"t0"};
        QTest::newRow("between two") << 1.0 << 1 << 150.0 << 190.0 << QStringList{};
        QTest::newRow("across two") << 1.0 << 1 << 310.0 << 410.0 << QStringList{"t3", "t4"};
        QTest::newRow("zoomed") << 2.0 << 1 << 705.0 << 715.0 << QStringList{"t7"};
        QTest::newRow("second copy") << 1.0 << 2 << 590.0 << 610.0 << QStringList{"t6", "t1"};
        QTest::newRow("whole page") << 0.5 << 1 << 0.0 << 1000.0 << QStringList{"t0", "t1", "t2", "t3", "t4",
                                                                                "t5", "t6", "t7", "t8", "t9"};
    }
    void previewPaintsOnlyWhatIsSeen() {
        QFETCH(double, zoom);
        QFETCH(int, copies);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(QStringList, painted);
        TestEnv env(false);
        Report r;
        r.templ() = tallPage(10, copies);
        r.PrepareReport();
        ReportPreview preview(&r);
        preview.setZoom(zoom);
        auto* view = preview.findChild<ReportPageView*>("PageView");
        // Derives pixels per millimetre from the view's width, so the zoom is already included.
        const double perMm = view->width() / 100.0;
        QImage img(view->size(), QImage::Format_RGB32);
        const QRect part(0, qRound(top * perMm), view->width(), qRound((bottom - top) * perMm));
        // Rendering with only this region exposed makes the view paint just that band. lastPainted
        // then lists the texts drawn in it.
        view->render(&img, QPoint(), QRegion(part));
        QCOMPARE(textsOf(view->lastPainted()), painted);
    }

    // Scrolling paints what comes into view; the page was laid out once, whatever is painted,
    // scrolled or zoomed, its copies too; another page is laid out when it is shown.
    void previewLaysThePageOutOnce() {
        TestEnv env;
        env.exec("insert into x_djbdy(dwmc) values('甲')");
        env.exec("insert into x_djbdy(dwmc) values('乙')");
        Report r;
        r.templ() = tallPage(10, 2);
        r.templ().dataset = "qkdst_s";
        r.PrepareReport();
        ReportPreview preview(&r);
        preview.resize(600, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* view = preview.findChild<ReportPageView*>("PageView");
        QScrollBar* bar = preview.findChild<QScrollArea*>()->verticalScrollBar();
        // Waits for the first real paint, so the scroll checks below compare against painted
        // texts.
        QTRY_VERIFY(!view->lastPainted().isEmpty());
        for (int step = 1; step <= 3; ++step) {
            // Each step scrolls down a further 300 mm of the page, converted with the view's
            // current pixels per millimetre.
            bar->setValue(qRound(step * 300 * view->width() / 100.0));
            QCoreApplication::processEvents();
            view->repaint();
            // What the last paint drew lies in what is now seen.
            const QRect seen = view->visibleRegion().boundingRect();
            const double perMm = view->width() / 100.0;
            for (const DrawnText& d : view->lastPainted())
                QVERIFY2(d.rect.bottom() * perMm >= seen.top() - 2 &&
                             d.rect.top() * perMm <= seen.bottom() + 2,
                         qPrintable(d.text));
        }
        view->repaint();
        preview.setZoom(2.0);
        view->repaint();
        // Ten texts were laid out once in total, despite the repaints, scrolling, zooming and the
        // second copy.
        QCOMPARE(view->textsLaidOut(), 10);
        preview.setPage(1);
        view->repaint();
        // Showing the second page lays out its ten texts, so the count grows to 20.
        QCOMPARE(view->textsLaidOut(), 20);
    }

    // A template that would take seconds to lay out and draw says so before the preview or the
    // print starts; the shipped kind does not.
    void heavyTemplateSaysSoBeforeItStarts_data() {
        QTest::addColumn<int>("texts");
        QTest::addColumn<int>("characters");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("told");
        // Only the row that reaches all three caps together (350 texts of 900 characters in 99
        // copies) warns. Long texts in one copy, many copies of short texts, and a receipt do not.
        QTest::newRow("every cap reached") << 350 << 900 << 99 << true;
        QTest::newRow("long texts, one copy") << 350 << 900 << 1 << false;
        QTest::newRow("many copies of short texts") << 60 << 20 << 99 << false;
        QTest::newRow("a receipt") << 55 << 18 << 2 << false;
    }
    void heavyTemplateSaysSoBeforeItStarts() {
        QFETCH(int, texts);
        QFETCH(int, characters);
        QFETCH(int, copies);
        QFETCH(bool, told);
        TestEnv env(false);
        Report r;
        r.templ() = heavy(texts, characters, copies);
        QStringList shownBeforePreview;
        // Records what was shown before the preview dialog opened, then closes it.
        env.ui.dialogs.enqueue([&](QDialog*) {
            shownBeforePreview = env.ui.texts();
            return int(QDialog::Rejected);
        });
        r.ShowReport();
        QStringList shownBeforePrint;
        env.ui.printDialogs.enqueue([&](QPrinter*) {
            shownBeforePrint = env.ui.texts();
            return false;
        });
        // Clears the messages from the preview run, so the list taken at the print dialog only
        // holds what printing showed.
        env.ui.clear();
        r.PrintReport();
        for (const QStringList& shown : {shownBeforePreview, shownBeforePrint}) {
            QCOMPARE(shown.size(), told ? 1 : 0);
            if (told) QVERIFY2(shown[0].contains("秒") && shown[0].contains("请稍候"), qPrintable(shown[0]));
        }
    }

    // Laid out once, a text is drawn where the painter's own drawText puts it: every alignment,
    // wrapped or not, fitting or running out of its box, framed or not.
    void laidOutTextsDrawAsThePainterDoes_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QString>("value");
        const QString longText =
            QString("学生须知：以上费用为不含税价格，家长如需开发票需另加总额的3%。").repeated(4);
        // Mixes \n, \r\n and a tab, so line breaks and tabs are drawn the same both ways.
        const QString lines = "第一行\n第二行\r\n第三行\t完";
        for (const int align : {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignHCenter | Qt::AlignTop),
                                int(Qt::AlignRight | Qt::AlignBottom)})
            for (const QString& value : {QString("收据"), longText, lines})
                for (const bool wrap : {false, true})
                    QTest::addRow("align %x, %s, %d chars", align, wrap ? "wrapped" : "one line",
                                  int(value.size()))
                        << align << wrap << (value == lines) << value;
    }
    void laidOutTextsDrawAsThePainterDoes() {
        QFETCH(int, align);
        QFETCH(bool, wrap);
        QFETCH(bool, frame);
        QFETCH(QString, value);
        ReportTemplate t;
        t.pageSize = {80, 40};
        ReportObject o = text("memo1", {3, 4, 60, 12}, "[zbz]");
        o.align = Qt::Alignment(align);
        o.wordWrap = wrap;
        o.frame = frame;
        t.objects << o;
        const ReportDataLink::Row row{{"zbz", value}};
        const double dotsPerMm = 8;
        // The renderer lays the text out and draws it into an image at 8 dots per millimetre.
        const QImage laidOut = ReportRenderer(t).image(row, dotsPerMm);

        // The same text straight through drawText, in the renderer's tenths of a millimetre.
        QImage direct(laidOut.size(), QImage::Format_RGB32);
        direct.fill(Qt::white);
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Scaling by 0.8 makes one painter unit a tenth of a millimetre at 8 dots per millimetre.
        p.scale(dotsPerMm / 10, dotsPerMm / 10);
        // The object's {3, 4, 60, 12} mm in tenths, moved by the template's default 5 mm margins:
        // 30 + 50 = 80 and 40 + 50 = 90.
        const QRectF r(80, 90, 600, 120);
        p.setPen(QPen(Qt::black, 2));
        if (frame) p.drawRect(r);
        QFont font(t.fontFamily);
        // Converts points to tenths of a millimetre: a 9 pt font would be 9 * 25.4 / 72 * 10 =
        // 31.75, rounded to 32.
        font.setPixelSize(qRound(t.fontSize * 25.4 / 72 * 10));
        p.setFont(font);
        p.setPen(Qt::black);
        // A frame drawn with a 0.2 mm pen insets the text by 0.5 mm on the left and right only.
        p.drawText(frame ? r.adjusted(5, 0, -5, 0) : r, align | (wrap ? Qt::TextWordWrap : 0), value);
        p.end();
        // The images are compared pixel for pixel, so any difference in line breaks, clipping or
        // position fails.
        QCOMPARE(laidOut, direct);
    }
};

FEEBOOK_TEST_MAIN(TestReporting)
#include "tst_reporting.moc"
