/*
 * Checks the shipped receipt templates by filling the print table, x_djbdy for receipts or x_tkdyb
 * for the refund voucher, then loading the template into a Report, setting the two notice memos,
 * preparing it and exporting a PDF whose extracted text is searched. The order loadForPrint, memo
 * texts, PrepareReport, then export or draw is followed in every case. A second pass draws the
 * first prepared page through ReportRenderer, collecting each DrawnText, and checks the sizes in
 * millimetres: each box must lie on the paper, or on the band a POS58 printer reaches, and the
 * space each text used must fit inside its box.
 */
#include "PdfText.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "reporting/Report.h"
#include "reporting/ReportRenderer.h"

#include <QPainter>

namespace {
// The notice mixes full-width and ASCII punctuation; it is compared with all spaces removed on
// both sides, so spaces in the extracted text do not fail it.
const QString Notice1 = "1、以上费用为不含税价格,家长如需开发票需另加总额的3%";
const QString Notice2 = "2、请学生按时到校上课。";

// One filled receipt in the print table, as "打印并保存" writes it.
void fillReceipt(const TestEnv& env) {
    // Emptying the table first leaves exactly one receipt, which the copies count relies on.
    env.exec("delete from x_djbdy");
    // zbz joins two lines with char(10), giving the two-line remark; each half is searched
    // separately and its box is checked like any other.
    env.exec(
        "insert into x_djbdy(djh,dwmc,bt,drq,nf,yf,rr,zjedx,hjje,sskje,wfkje,skfs,crkr,zdr,zbz,xb,xxmc,njmc,"
        "bjmc,jz,lxdh,gg1,sl1,dj1,je1,gg2,sl2,dj2,zk2,je2,gg4,je4,gg6,je6) "
        "values('20260305001','欧阳明月','收据收据专用票据','2026-03-05','2026','03','05','叁佰贰拾元整',"
        "'320.00','实收金额:300.00','20.00','现金','王老师','李会计','下周补齐余款'||char(10)||'家长已确认','"
        "女','实验小学','三年级',"
        "'三(2)班','欧阳峰','13800000000','钢琴课','10','20','200','教材费','2.50','50','5','120',"
        "'第四项','1','第六项','1')");
}
// A receipt with texts as long as schools have them: a 22-character school name, a class that
// names its year and section, a long item name, amounts in the hundred thousands.
const QString LongSchool = "北京市海淀区第一百零一中学附属外国语实验学校";
const QString LongClass = "2025级初中部八年级(12)班";
const QString LongStudent = "阿不都热依木·买买提";
const QString LongItem = "初中数学思维拓展提高班（2025秋季周六上午）";
const QString LongReason = "家庭搬迁至外省，经班主任与校长同意，退还本学期剩余十二次课时的学费及未使用的教材"
                           "费，由家长本人持原收据到校财务室办理";

void fillLongReceipt(const TestEnv& env) {
    const QString item = LongItem;
    env.exec("delete from x_djbdy");
    // The '?' placeholders are bound in list order; the last six all take the long item, so every
    // item name column from gg1 to gg6 is filled with it.
    env.exec("insert into x_djbdy(djh,dwmc,bt,drq,nf,yf,rr,zjedx,hjje,sskje,wfkje,skfs,crkr,zdr,zbz,xb,xxmc,"
             "njmc,bjmc,jz,lxdh,gg1,sl1,dj1,zk1,je1,gg2,sl2,dj2,je2,gg3,gg4,gg5,gg6) "
             "values(?,?,?,'2026-03-05','2026','03','05',?,'123456.78',?,'0.00',?,?,?,?,'女',?,?,?,?,?,"
             "?,'120','1028.80','1000.00','122456.00',?,'10','100','1000',?,?,?,?)",
             {"20260305001",
              "阿不都热依木·买买提",
              "收据收据专用票据",
              "壹拾贰万叁仟肆佰伍拾陆元柒角捌分",
              "实收金额:123456.78",
              "微信扫码支付",
              "阿依古丽·买买提",
              "阿依古丽·吐尔逊",
              "下周补齐余款，家长已确认，发票随下次收据一并开具",
              "北京市海淀区第一百零一中学附属外国语实验学校",
              "初中部八年级",
              "2025级初中部八年级(12)班",
              "阿不都热依木·吐尔逊",
              "13800000000/010-88886666",
              item,
              item,
              item,
              item,
              item,
              item});
}

const QString LongNotice1 =
    "1、以上费用为不含税价格，家长如需开具发票需另加总额的3%；学费一经缴纳，除学校原因停课外"
    "概不退还；请妥善保管本收据，遗失不补，涂改无效，最终解释权归本校所有。";
const QString LongNotice2 =
    "2、请学生按时到校上课，因故不能到校请提前向班主任请假；课程时间如有调整，学校将提前通知家长。";
} // namespace

class TestShippedTemplates : public TestCases {
    Q_OBJECT
private slots:
    void eachTemplatePrintsAFilledReceipt_data() {
        QTest::addColumn<QString>("file");
        // Page sizes are in millimetres; a height of -1 for the POS58 roll means the height is not
        // checked.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("copies");
        // The lines and absent columns show how many item rows each template prints: st3 and st5
        // print the fourth item name but not the sixth.
        QTest::addColumn<QStringList>("lines"); // item names that must print, then ones that must not
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("A4 halves") << "st.rmf" << 241.0 << 140.0 << 1
                                   << QStringList{"钢琴课", "第四项", "第六项"} << QStringList{};
        QTest::newRow("A4 thirds") << "st3.rmf" << 241.0 << 93.0 << 1 << QStringList{"钢琴课", "第四项"}
                                   << QStringList{"第六项"};
        QTest::newRow("A4 twice") << "st4.rmf" << 210.0 << 297.0 << 2
                                  << QStringList{"钢琴课", "第四项", "第六项"} << QStringList{};
        QTest::newRow("POS58") << "st5.rmf" << 58.0 << -1.0 << 1 << QStringList{"钢琴课", "第四项"}
                               << QStringList{"第六项"};
    }
    void eachTemplatePrintsAFilledReceipt() {
        QFETCH(QString, file);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, copies);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        TestEnv env;
        env.copyReports();
        fillReceipt(env);
        Report r;
        r.loadForPrint(env.path("report/" + file), {"memo12", "memo13"});
        r.FindObject("memo12")->text = Notice1;
        // The memo texts are set after loading and before PrepareReport, which builds the pages
        // that are exported and drawn.
        r.FindObject("memo13")->text = Notice2;
        QCOMPARE(r.templ().pageSize.width(), width);
        if (height > 0) QCOMPARE(r.templ().pageSize.height(), height);
        r.PrepareReport();
        QVERIFY(r.exportPdf(env.path("out.pdf")));
        // The PDF's text, with the line breaks of wrapped texts taken out.
        QString text = pdfText(env.path("out.pdf")).remove(QLatin1Char(10));
        // The fixed values are joined with the row's own item names by QStringList's operator+.
        for (const QString& s :
             QStringList{"收据收据专用票据", "20260305001", "2026", "欧阳明月", "三(2)班", "实验小学",
                         "三年级", "叁佰贰拾元整", "320.00", "实收金额:300.00", "20.00", "现金", "王老师",
                         "李会计", "下周补齐余款", "家长已确认", "2.50", "120", Notice2} +
                 lines)
            QVERIFY2(text.contains(s), qPrintable(s + " missing in " + file + ":\n" + text));
        // remove(' ') changes text itself, so the absence and copies checks below also run on text
        // without spaces.
        QVERIFY2(text.remove(' ').contains(QString(Notice1).remove(' ')), qPrintable(text));
        for (const QString& s : absent)
            QVERIFY2(!text.contains(s), qPrintable(s));
        // One row printed twice on "A4 twice" must show the student's name exactly twice; the
        // other templates show it once.
        QCOMPARE(text.count("欧阳明月"), copies);

        // Every text stays on the paper and inside its box, the two-line remark too, so nothing
        // is cut off or runs into its neighbour.
        QList<DrawnText> drawn;
        // The image only gives the painter a target; the checks use the template coordinates in
        // DrawnText, not pixels.
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        ReportRenderer(r.templ()).drawPage(p, r.pages()[0], 10.0, &drawn);
        const QRectF paper(QPointF(0, 0), r.templ().pageSize);
        for (const DrawnText& d : drawn) {
            QVERIFY2(paper.contains(d.rect), qPrintable(d.text));
            // The 0.1 mm margin lets text that exactly fills its box pass despite rounding in
            // measurement.
            QVERIFY2(d.rect.adjusted(-0.1, -0.1, 0.1, 0.1).contains(d.used), qPrintable(d.text));
        }
    }

    // Every text stays inside its box and on the part of the paper the printer reaches. A POS58
    // roll printer prints the middle 48 mm of its 58 mm paper.
    void longTextsStayInsideTheirBoxes_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("printedWidth");
        QTest::newRow("A4 halves") << "st.rmf" << 241.0;
        QTest::newRow("A4 thirds") << "st3.rmf" << 241.0;
        QTest::newRow("A4 twice") << "st4.rmf" << 210.0;
        QTest::newRow("POS58") << "st5.rmf" << 48.0;
        QTest::newRow("refund voucher") << "stptf.rmf" << 241.0;
    }
    void longTextsStayInsideTheirBoxes() {
        QFETCH(QString, file);
        QFETCH(double, printedWidth);
        TestEnv env;
        env.copyReports();
        Report r;
        QStringList longValues{LongStudent, LongClass};
        if (file == "stptf.rmf") {
            env.exec("insert into x_tkdyb(bjmc,xm,bzsm,drq,jkfs,czy,djh,je,jedx) values(?,?,?,'2026-03-06',"
                     "'微信扫码支付','086','TK26030600001',123456.78,'壹拾贰万叁仟肆佰伍拾陆元柒角捌分')",
                     {LongClass, LongStudent, LongReason});
            r.loadForPrint(env.path("report/" + file));
            longValues << LongReason;
        } else {
            fillLongReceipt(env);
            r.loadForPrint(env.path("report/" + file), {"memo12", "memo13"});
            r.FindObject("memo12")->text = LongNotice1;
            r.FindObject("memo13")->text = LongNotice2;
            longValues << LongSchool << LongItem << LongNotice1 << LongNotice2;
        }
        r.PrepareReport();
        const ReportTemplate& t = r.templ();
        // The printed band is centred on the paper: for POS58, (58 − 48) / 2 = 5, so objects must
        // lie between 5 and 53 mm.
        const double printedLeft = (t.pageSize.width() - printedWidth) / 2;
        const QRectF printed(printedLeft, 0, printedWidth, t.pageSize.height());
        for (const ReportObject& o : t.objects) {
            // Object rectangles are relative to the margins; shifting them by the left and top
            // margins gives paper coordinates. Only left, right and bottom are checked.
            const QRectF onPaper = o.rect.translated(t.margins.left(), t.margins.top());
            QVERIFY2(onPaper.left() >= printed.left() && onPaper.right() <= printed.right() &&
                         onPaper.bottom() <= printed.bottom(),
                     qPrintable(o.name));
        }

        QList<DrawnText> drawn;
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        ReportRenderer(t).drawPage(p, r.pages()[0], 10.0, &drawn);
        QStringList texts;
        for (const DrawnText& d : drawn) {
            texts << d.text;
            QVERIFY2(d.rect.adjusted(-0.1, -0.1, 0.1, 0.1).contains(d.used),
                     qPrintable(QStringLiteral("%1 needs %2 x %3 mm, has %4 x %5 mm")
                                    .arg(d.text)
                                    .arg(d.used.width())
                                    .arg(d.used.height())
                                    .arg(d.rect.width())
                                    .arg(d.rect.height())));
        }
        // The long values are all there to be measured.
        for (const QString& s : longValues)
            QVERIFY2(texts.join('|').contains(s), qPrintable(s));
    }

    // The refund voucher, filled with one short row, must show each value in its exported PDF.
    void refundVoucherPrintsItsTable() {
        TestEnv env;
        env.copyReports();
        env.exec(
            "insert into x_tkdyb(bjmc,xm,bzsm,drq,jkfs,czy,djh,je,jedx) values('三(2)班','欧阳明月','退学',"
            "'2026-03-06','现金','086','TK26030600001',150,'壹佰伍拾元整')");
        Report r;
        r.loadForPrint(env.path("report/stptf.rmf"));
        r.PrepareReport();
        QVERIFY(r.exportPdf(env.path("out.pdf")));
        const QString text = pdfText(env.path("out.pdf"));
        for (const QString& s : QStringList{"退款单", "三(2)班", "欧阳明月", "退学", "2026-03-06", "现金",
                                            "086", "TK26030600001", "150", "壹佰伍拾元整"})
            QVERIFY2(text.contains(s), qPrintable(s + " missing:\n" + text));
    }
};

FEEBOOK_TEST_MAIN(TestShippedTemplates)
#include "tst_shippedtemplates.moc"
