#include "PdfText.h"
#include "Report.h"
#include "ReportRenderer.h"
#include "TestEnv.h"
#include "TestMain.h"

#include <QPainter>

namespace {
const QString Notice1 = "1、以上费用为不含税价格,家长如需开发票需另加总额的3%";
const QString Notice2 = "2、请学生按时到校上课。";

// One filled receipt in the print table, as "打印并保存" writes it.
void fillReceipt(const TestEnv& env) {
    env.exec("delete from x_djbdy");
    env.exec(
        "insert into x_djbdy(djh,dwmc,bt,drq,nf,yf,rr,zjedx,hjje,sskje,wfkje,skfs,crkr,zdr,zbz,xb,xxmc,njmc,"
        "bjmc,jz,lxdh,gg1,sl1,dj1,je1,gg2,sl2,dj2,zk2,je2,gg4,je4,gg6,je6) "
        "values('20260305001','欧阳明月','收据收据专用票据','2026-03-05','2026','03','05','叁佰贰拾元整',"
        "'320.00','实收金额:300.00','20.00','现金','王老师','李会计','下周补齐余款'||char(10)||'家长已确认','"
        "女','实验小学','三年级',"
        "'三(2)班','欧阳峰','13800000000','钢琴课','10','20','200','教材费','2.50','50','5','120',"
        "'第四项','1','第六项','1')");
}
} // namespace

class TestShippedTemplates : public QObject {
    Q_OBJECT
private slots:
    void eachTemplatePrintsAFilledReceipt_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("copies");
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
        r.FindObject("memo13")->text = Notice2;
        QCOMPARE(r.templ().pageSize.width(), width);
        if (height > 0) QCOMPARE(r.templ().pageSize.height(), height);
        r.PrepareReport();
        QVERIFY(r.exportPdf(env.path("out.pdf")));
        // The PDF's text, with the line breaks of wrapped texts taken out.
        QString text = pdfText(env.path("out.pdf")).remove(QLatin1Char(10));
        for (const QString& s :
             QStringList{"收据收据专用票据", "20260305001", "2026", "欧阳明月", "三(2)班", "实验小学",
                         "三年级", "叁佰贰拾元整", "320.00", "实收金额:300.00", "20.00", "现金", "王老师",
                         "李会计", "下周补齐余款", "家长已确认", "2.50", "120", Notice2} +
                 lines)
            QVERIFY2(text.contains(s), qPrintable(s + " missing in " + file + ":\n" + text));
        QVERIFY2(text.remove(' ').contains(QString(Notice1).remove(' ')), qPrintable(text));
        for (const QString& s : absent)
            QVERIFY2(!text.contains(s), qPrintable(s));
        QCOMPARE(text.count("欧阳明月"), copies);

        // Every text stays on the paper and inside its box, the two-line remark too, so nothing
        // is cut off or runs into its neighbour.
        QList<DrawnText> drawn;
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        ReportRenderer(r.templ()).drawPage(p, r.pages()[0], 10.0, &drawn);
        const QRectF paper(QPointF(0, 0), r.templ().pageSize);
        for (const DrawnText& d : drawn) {
            QVERIFY2(paper.contains(d.rect), qPrintable(d.text));
            QVERIFY2(d.rect.adjusted(-0.1, -0.1, 0.1, 0.1).contains(d.used), qPrintable(d.text));
        }
    }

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
