// Printing the receipt on the entry page, and its template design.
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/PrintTables.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "core/text/Capitals.h"
#include "core/text/Numbers.h"
#include "pages/login/Permissions.h"
#include "pages/receipts/EntryPage.h"
#include "reporting/Report.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {
const QString InsertHead = QStringLiteral(
    "insert into "
    "x_djbdy(djh,gg1,xh1,pm1,dw1,sl1,dj1,je1,gg2,xh2,pm2,dw2,sl2,dj2,je2,gg3,xh3,pm3,dw3,sl3,dj3,je3,gg4,"
    "xh4,pm4,dw4,sl4,dj4,je4,gg5,xh5,pm5,dw5,sl5,dj5,je5,gg6,xh6,pm6,dw6,sl6,dj6,je6 ");
const QString InsertTail = QStringLiteral(
    " ,zdr,crkr,dwmc,drq,crkbz,zjedx,nf,yf,rr,hjsl,hjje,gg7,xh7,dw7,sl7,dj7,je7,pm7,gg8,xh8,dw8,sl8,dj8,je8,"
    "pm8,zbz,"
    "jz,lxdh,zkzh,sfzh,zk1,zk2,zk3,zk4,zk5,zk6,qqhm,xb,xxmc,njmc,sskje,wfkje,bt,ewje,bjmc,skfs) ");
const QString ValuesHead = QStringLiteral(
    " values( "
    ":djh,:gg1,:xh1,:pm1,:dw1,:sl1,:dj1,:je1,:gg2,:xh2,:pm2,:dw2,:sl2,:dj2,:je2,:gg3,:xh3,:pm3,:dw3,:sl3,"
    ":dj3,:je3,:gg4,:xh4,:pm4,:dw4,:sl4,:dj4,:je4,:gg5,:xh5,:pm5,:dw5,:sl5,:dj5,:je5,:gg6,:xh6,:pm6,:dw6,:"
    "sl6,:dj6,"
    ":je6 ");
const QString ValuesTail = QStringLiteral(",:zdr,:crkr,:dwmc,:drq,:crkbz,:zjedx,:nf,:yf,:rr,:hjsl,:hjje,:gg7,"
                                          ":xh7,:dw7,:sl7,:dj7,:je7,:pm7,:gg8,:xh8,:dw8,"
                                          ":sl8,:dj8,:je8,:pm8,:zbz,:jz,:lxdh,:zkzh,:sfzh,:zk1,:zk2,:zk3,:"
                                          "zk4,:zk5,:zk6,:qqhm,:xb,:xxmc,:njmc,:sskje,:wfkje,"
                                          ":bt,:ewje,:bjmc ,:skfs)");
// The direct print writes neither ewje nor skfs.
const QString DirectInsertTail =
    QStringLiteral(" ,zdr,crkr,dwmc,drq,crkbz,zjedx,nf,yf,rr,hjsl,hjje,gg7,xh7,dw7,sl7,dj7,je7,pm7,gg8,xh8,"
                   "dw8,sl8,dj8,je8,pm8,zbz,"
                   "jz,lxdh,zkzh,sfzh,zk1,zk2,zk3,zk4,zk5,zk6,qqhm,xb,xxmc,njmc,sskje,wfkje,bt,bjmc  ) ");
const QString DirectValuesTail = QStringLiteral(",:zdr,:crkr,:dwmc,:drq,:crkbz,:zjedx,:nf,:yf,:rr,:hjsl,:"
                                                "hjje,:gg7,:xh7,:dw7,:sl7,:dj7,:je7,:pm7,:gg8,:xh8,:dw8,"
                                                ":sl8,:dj8,:je8,:pm8,:zbz,:jz,:lxdh,:zkzh,:sfzh,:zk1,:zk2,:"
                                                "zk3,:zk4,:zk5,:zk6,:qqhm,:xb,:xxmc,:njmc,:sskje,:wfkje,"
                                                ":bt,:bjmc    )");

// "0.00": the amount to the cent as the save stores it, two decimals, no grouping; a zero never
// prints with a minus sign.
QString money(const QString& text) {
    return Numbers::formatCents(Numbers::toFloat(text));
}

// A quantity, price, amount or discount prints as typed, or empty when it reads as 0.
QString unlessZero(const QString& text) {
    return Numbers::toFloat(text) == 0 ? QString() : text;
}

void refuseWhenEmpty(const QLineEdit* field, const QString& message) {
    if (field->text().isEmpty()) Ui::refuse(message);
}
// The template of the chosen paper layout; any layout but "2", "3" and "4" prints on roll paper.
QString receiptTemplate() {
    const QString& layout = AppGlobal->strdydx;
    const char* file = layout == "2"   ? "st.rmf"
                       : layout == "3" ? "st3.rmf"
                       : layout == "4" ? "st4.rmf"
                                       : "st5.rmf";
    return AppPaths::reportFolder() + QLatin1String(file);
}

// The print-and-save's row of the receipt t, or the direct print's dated `printDay`, a make-up
// receipt's when `makeUp` is given. The direct print shows an empty owed amount as "0" in owedField.
void fillPrintTable(ReceiptSave::Texts t, QLineEdit* owedField, bool direct, const QDate& printDay = QDate(),
                    const MakeUpAmounts* makeUp = nullptr) {
    QList<QPair<QString, QVariant>> values;
    auto put = [&values](const QString& column, const QVariant& value) {
        // An empty field prints as empty text, not as a missing value.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        values.append({column, nullText ? QVariant(QString("")) : value});
    };

    // Every value is read before the table is touched, so a field that does not convert leaves
    // the row of the last print in place.
    put("djh", t.number);
    for (int k = 1; k <= EntryPage::LineCount; ++k) {
        const ReceiptSave::Slot& slot = t.items[k - 1];
        const QString n = QString::number(k);
        put("gg" + n, slot.name);
        put("xh" + n, slot.model);
        put("pm" + n, slot.remark);
        put("dw" + n, slot.unit);
        put("sl" + n, unlessZero(slot.quantity));
        put("dj" + n, unlessZero(slot.price));
        put("je" + n, unlessZero(slot.amount));
        if (k <= ReceiptSave::DiscountSlots) put("zk" + n, unlessZero(slot.discount));
    }
    for (const ReceiptSave::Field& f : ReceiptSave::fields()) {
        // The direct print writes no payment method.
        if (!f.printed || (direct && f.text == &ReceiptSave::Texts::method)) continue;
        put(f.column, t.*f.text);
    }
    const QDate day = direct ? printDay : Numbers::toDate(t.date);
    put("drq", direct ? QDate::currentDate() : day);
    put("zjedx", Numbers::toFloat(t.total) >= 0 ? AmountToChineseCapitals(t.total) : QString());
    put("nf", day.toString("yyyy"));
    put("yf", day.toString("MM"));
    put("rr", day.toString("dd"));
    put("hjsl", t.totalQuantity);
    put("hjje", money(t.total));
    if (makeUp) {
        const QString& amount = makeUp->amount;
        const QString& remaining = makeUp->remaining;
        put("sskje", QStringLiteral("补缴金额:") + money(amount.isEmpty() ? QStringLiteral("0.00") : amount));
        put("wfkje", money(remaining.isEmpty() ? QStringLiteral("0") : remaining));
        put("bt", AppGlobal->strbtr + QStringLiteral(" 补缴单"));
    } else {
        if (direct && t.owed.isEmpty()) {
            t.owed = QStringLiteral("0");
            owedField->setText(t.owed);
        }
        put("sskje", QStringLiteral("实收金额:") + money(t.received));
        put("wfkje", money(t.owed));
        put("bt", AppGlobal->strbtr);
    }
    if (!direct) put("ewje", QStringLiteral("0"));

    // This copy's own table (PrintTables): the row replaces the last one whole or not at all.
    PrintTables::inTransaction([&] {
        Query* qup = dbhouse->qup;
        qup->close();
        qup->clear();
        qup->add(QStringLiteral("delete from x_djbdy  "));
        qup->execSql();

        Query* qin = dbhouse->qin;
        qin->close();
        qin->clear();
        qin->add(InsertHead);
        qin->add(direct ? DirectInsertTail : InsertTail);
        qin->add(ValuesHead);
        qin->add(direct ? DirectValuesTail : ValuesTail);
        for (const auto& [column, value] : values)
            qin->setParam(column, value);
        qin->execSql();
    });

    // The report reads the new row when it is prepared.
    dbhouse->qkdst->close();
}

void loadReceiptTemplate(Report& report) {
    report.loadForPrint(receiptTemplate(), {QStringLiteral("memo12"), QStringLiteral("memo13")});
    report.FindObject(QStringLiteral("memo12"))->text = AppGlobal->strjxz1;
    report.FindObject(QStringLiteral("memo13"))->text = AppGlobal->strjxz2;
}

} // namespace

void EntryPage::BitBtn2Click() {
    CheckPermission(QStringLiteral("单据录入保存"));
    refuseWhenEmpty(Edit1, QStringLiteral("填单日期不能为空！"));
    ComboBox1->setCurrentText(QStringLiteral("出库单"));
    refuseWhenEmpty(Edit2, QStringLiteral("单位不能为空！"));
    refuseWhenEmpty(Edit101, QStringLiteral("实收金额不能为空,可以填0"));
    // Refused here already rather than by the save on print, once the paper is shown.
    refuseUnnamedLines();
    const QDate day = Numbers::toDate(Edit1->text());
    m_printDay = day;

    // Empty amounts become "0" on the page itself; each fill reruns the amount computation.
    QList<QLineEdit*> zeroable{Edit46};
    for (int k = 1; k <= LineCount; ++k)
        zeroable << line(k).quantity << line(k).price << line(k).amount;
    for (int k = 1; k <= 6; ++k)
        zeroable << line(k).discount;
    zeroable << Edit101 << Edit102;
    for (QLineEdit* field : zeroable)
        if (field->text().isEmpty()) field->setText(QStringLiteral("0"));

    if (Numbers::toFloat(Edit101->text()) == 0 && !Ui::ask(QStringLiteral("实收金额为0,您确定还要打印吗？")))
        return;

    fillPrintTable(texts(), Edit102, false);
    Report rmkdst;
    loadReceiptTemplate(rmkdst);
    // The preview's Print command saves through onlysave first; the page keeps the receipt
    // unchanged while the modal preview is open.
    QPointer<EntryPage> page(this);
    QPointer<Report> report(&rmkdst);
    const QString printed = Edit45->text();
    rmkdst.setSaveOnPrint([page, report, printed] {
        if (!page) return;
        page->onlysaveClick();
        if (!report || page->lastSavedNumber == printed) return;
        // Stored under another number than the one shown: what prints is the number stored.
        PrintTables::inTransaction([&] {
            ExecQuery(dbhouse->qup, QStringLiteral("update x_djbdy set djh= :djh "),
                      {{QStringLiteral("djh"), page->lastSavedNumber}});
        });
        report->PrepareReport();
    });
    rmkdst.ShowReport(window());
}

void EntryPage::prtClick() {
    directPrint(nullptr);
}

void EntryPage::printMakeUp(const MakeUpAmounts& makeUp) {
    // The payment's day dates this receipt, and the direct prints after it.
    if (makeUp.day.isValid()) m_printDay = makeUp.day;
    directPrint(&makeUp);
}

void EntryPage::directPrint(const MakeUpAmounts* makeUp) {
    refuseWhenEmpty(Edit1, QStringLiteral("填单日期不能为空！"));
    ComboBox1->setCurrentText(QStringLiteral("出库单"));
    refuseWhenEmpty(Edit2, QStringLiteral("单位不能为空！"));
    fillPrintTable(texts(), Edit102, true, m_printDay, makeUp);
    Report rmkdst;
    loadReceiptTemplate(rmkdst);
    rmkdst.PrintReport(window());
}

void EntryPage::BitBtn23Click() {
    CheckPermission(QStringLiteral("单据录入保存"));
    ComboBox1->setCurrentText(QStringLiteral("出库单"));
    Report rmkdst;
    rmkdst.DesignFile(receiptTemplate(), QStringLiteral("qkdst_s"), window());
}
