#include "pages/receipts/ReceiptSave.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/DocNumbers.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Capitals.h"
#include "core/text/Numbers.h"
#include "core/text/Pinyin.h"

namespace {
QString num(int slot) {
    return QString::number(slot + 1);
}

// Every amount is stored to the cent, rounded here as it is read: the header's total is then the
// sum of its line amounts, what a receipt received the sum of its payments, and what it owes the
// difference, each exactly.
double amount(const QString& text) {
    return RoundToCents(Numbers::toFloat(text));
}

// An empty field is stored as empty text, never as NULL: the lookups by name and class compare
// with '=', which finds no NULL.
void emptyNotNull(QString& text) {
    if (text.isNull()) text = QStringLiteral("");
}
} // namespace

ReceiptSave::ReceiptSave(const Texts& texts) : m_t(texts) {
    for (QString* text : {&m_t.number, &m_t.date, &m_t.student, &m_t.parent, &m_t.phone, &m_t.qq, &m_t.sex,
                          &m_t.school, &m_t.grade, &m_t.className, &m_t.term, &m_t.method, &m_t.payee,
                          &m_t.preparer, &m_t.type, &m_t.memo, &m_t.examNo, &m_t.idNo})
        emptyNotNull(*text);
    for (Slot& slot : m_t.items)
        for (QString* text : {&slot.name, &slot.model, &slot.remark, &slot.unit})
            emptyNotNull(*text);
    // The order in which the header's values are taken, so a receipt with several bad fields
    // names the same one first every time.
    for (int s = 0; s < DiscountSlots; ++s) {
        m_values[s].quantity = Numbers::toFloat(m_t.items[s].quantity);
        m_values[s].price = Numbers::toFloat(m_t.items[s].price);
        m_values[s].amount = amount(m_t.items[s].amount);
    }
    m_date = Numbers::toDate(m_t.date);
    m_totalQuantity = Numbers::toFloat(m_t.totalQuantity);
    m_total = amount(m_t.total);
    // The printed receipt writes a total that is not negative in capitals; one it could never
    // print is not stored.
    if (m_total >= 0) checkWritableInCapitals(m_t.total);
    for (int s = DiscountSlots; s < SlotCount; ++s) {
        m_values[s].quantity = Numbers::toFloat(m_t.items[s].quantity);
        m_values[s].price = Numbers::toFloat(m_t.items[s].price);
        m_values[s].amount = amount(m_t.items[s].amount);
    }
    for (int s = 0; s < DiscountSlots; ++s)
        m_values[s].discount = Numbers::toFloat(m_t.items[s].discount);
    m_received = amount(m_t.received);
    m_owed = amount(m_t.owed);
}

double ReceiptSave::owed(double total, double received) {
    return RoundToCents(RoundToCents(total) - RoundToCents(received));
}

void ReceiptSave::write() {
    InTransaction([this] { writeSteps(); });
    m_ownStore.remember();
}

void ReceiptSave::writeSteps() {
    if (m_t.reloaded) {
        checkStoredHeader();
        // Another copy may have changed or cleared it since, or given its number to another.
        m_t.asRead.refuseWhenChanged(m_t.number);
    } else {
        takeFreeNumber();
    }
    // The probe comes first: the replacement below keeps payments, but the insert of a first
    // payment must know whether the receipt had one before this save.
    const bool hadPayment = hasPayment();
    if (m_t.reloaded) removeStoredReceipt();
    insertHeader();
    if (!updateFirstPayment()) addFirstPayment(hadPayment);
    if (m_t.reloaded) paymentsFollowStudent();
    recomputeAmounts();
    addStudent();
    for (int s = 0; s < SlotCount; ++s) {
        if (m_t.items[s].name.isEmpty()) continue;
        storeCatalogueEntry(s);
        insertLine(s);
    }
    if (m_t.reloaded) m_ownStore = ReceiptAsRead::readBack(m_t.number);
}

// The number shown was free when the page was cleared; another copy may have stored a receipt
// under it since. A number that a payment still names is taken as well: the payment would
// otherwise count for this receipt.
void ReceiptSave::takeFreeNumber() {
    m_paymentStudent = m_t.student;
    if (!m_t.number.isEmpty() && CountOnQcx("select (select count(*) from x_djb where djh= :djh)+"
                                            "(select count(*) from x_hkb where qkdh= :qkdh) as expr1001 ",
                                            {{"djh", m_t.number}, {"qkdh", m_t.number}}) == 0)
        return;
    // Refuses when the day's numbers are used up; the rollback then leaves nothing stored.
    m_t.number = NextReceiptNumber();
}

// Read under the write lock: another copy may have audited the receipt since it was reloaded.
void ReceiptSave::checkStoredHeader() {
    m_paymentStudent = m_t.student;
    Query* q = dbhouse->qcx;
    OpenQuery(q, "select dwmc,shf from x_djb where djh= :djh ", {{"djh", m_t.number}});
    if (q->isEmpty()) return;
    if (q->asText("shf") == QStringLiteral("是")) Ui::refuse(QStringLiteral("此记录已审核，不能执行此操作！"));
    // A corrected name still finds the payment made out to the name stored.
    m_paymentStudent = q->asText("dwmc");
}

bool ReceiptSave::hasPayment() {
    Query* q = dbhouse->qsj;
    q->close();
    q->clear();
    q->add("select * from x_hkb where qkdh= :qkdh ");
    q->setParam("qkdh", m_t.number);
    q->open();
    return q->recordCount() != 0;
}

void ReceiptSave::removeStoredReceipt() {
    Query* q = dbhouse->qcx;
    q->close();
    q->clear();
    q->add("select count(*) as expr1001 from x_djb where djh= :djh ");
    q->setParam("djh", m_t.number);
    q->open();
    if (q->asInt("expr1001") == 0) return;
    Query* up = dbhouse->qup;
    for (const char* sql : {"delete from x_djb where djh= :djh ", "delete from x_djmxb where djh= :djh "}) {
        up->close();
        up->clear();
        up->add(sql);
        up->setParam("djh", m_t.number);
        up->execSql();
    }
}

void ReceiptSave::insertHeader() {
    Query* q = dbhouse->qin;
    q->close();
    q->clear();
    q->add(
        "insert into x_djb(djh,gg1,xh1,pm1,dw1,sl1,dj1,je1,gg2,xh2,pm2,dw2,sl2,dj2,je2,gg3,xh3,pm3,dw3,sl3,"
        "dj3,je3,gg4,xh4,pm4,dw4,sl4,dj4,je4,gg5,xh5,pm5,dw5,sl5,dj5,je5,gg6,xh6,pm6,dw6,sl6,dj6,je6 ");
    q->add(
        " ,zdr,crkr,dwmc,drq,crkbz,hjsl,hjje,gg7,xh7,dw7,sl7,dj7,je7,gg8,xh8,dw8,sl8,dj8,je8,pm7,pm8,zbz,jz,"
        "lxdh,sfzh,zkzh,zk1,zk2,zk3,zk4,zk5,zk6,qqhm,xb,xxmc,njmc,sskje,wfkje,ewje,bjmc,skfs,xqmc ) ");
    q->add(
        " values( :djh,:gg1,:xh1,:pm1,:dw1,:sl1,:dj1,:je1,:gg2,:xh2,:pm2,:dw2,:sl2,:dj2,:je2,:gg3,:xh3,:pm3,"
        ":dw3,:sl3,:dj3,:je3,:gg4,:xh4,:pm4,:dw4,:sl4,:dj4,:je4,:gg5,:xh5,:pm5,:dw5,:sl5,:dj5,:je5,:gg6,:xh6,"
        ":pm6,:dw6,:sl6,:dj6,:je6 ");
    q->add(
        ",:zdr,:crkr,:dwmc,:drq,:crkbz ,:hjsl,:hjje ,:gg7,:xh7,:dw7,:sl7,:dj7,:je7,:gg8,:xh8,:dw8,:sl8,:dj8,"
        ":je8,:pm7,:pm8,:zbz,:jz,:lxdh,:sfzh,:zkzh,:zk1,:zk2,:zk3,:zk4,:zk5,:zk6,:qqhm,:xb,:xxmc,:njmc,:"
        "sskje,"
        ":wfkje,:ewje,:bjmc,:skfs,:xqmc )");
    q->setParam("djh", m_t.number);
    for (int s = 0; s < SlotCount; ++s) {
        const Slot& slot = m_t.items[s];
        q->setParam("gg" + num(s), slot.name);
        q->setParam("xh" + num(s), slot.model);
        q->setParam("pm" + num(s), slot.remark);
        q->setParam("dw" + num(s), slot.unit);
        q->setParam("sl" + num(s), m_values[s].quantity);
        q->setParam("dj" + num(s), m_values[s].price);
        q->setParam("je" + num(s), m_values[s].amount);
        if (s < DiscountSlots) q->setParam("zk" + num(s), m_values[s].discount);
    }
    q->setParam("zdr", m_t.preparer);
    q->setParam("crkr", m_t.payee);
    q->setParam("dwmc", m_t.student);
    q->setParam("drq", m_date);
    q->setParam("crkbz", m_t.type);
    q->setParam("hjsl", m_totalQuantity);
    q->setParam("hjje", m_total);
    q->setParam("zbz", m_t.memo);
    q->setParam("jz", m_t.parent);
    q->setParam("lxdh", m_t.phone);
    q->setParam("sfzh", m_t.idNo);
    q->setParam("zkzh", m_t.examNo);
    q->setParam("qqhm", m_t.qq);
    q->setParam("xb", m_t.sex);
    q->setParam("xxmc", m_t.school);
    q->setParam("njmc", m_t.grade);
    q->setParam("sskje", m_received);
    q->setParam("wfkje", m_owed);
    q->setParam("ewje", QStringLiteral("0"));
    q->setParam("bjmc", m_t.className);
    q->setParam("skfs", m_t.method);
    q->setParam("xqmc", m_t.term);
    q->execSql();
}

bool ReceiptSave::updateFirstPayment() {
    Query* q = dbhouse->qcx;
    q->close();
    q->clear();
    // The first payment is the earliest of the kind "应收款" made out to the receipt's student.
    // Later payments are "应收款补交"; a payment of another student may stand under the number in
    // files where a cleared receipt's number was given again, and is never this receipt's.
    q->add("select * from x_hkb where qkdh= :qkdh and bz= :bz and khmc= :khmc order by zddh ");
    q->setParam("qkdh", m_t.number);
    q->setParam("bz", QStringLiteral("应收款"));
    q->setParam("khmc", m_paymentStudent);
    q->open();
    // Without a payment the key is empty and the update below meets no row.
    const QString first = q->isEmpty() ? QString() : q->asText("zddh");
    Query* up = dbhouse->qsj;
    up->close();
    up->clear();
    // The payment takes a corrected name along, so that the next change finds it again.
    up->add("update x_hkb set hkje= :hkje,skfs= :skfs,khmc= :khmc where zddh= :zddh ");
    up->setParam("hkje", m_received);
    up->setParam("skfs", m_t.method);
    up->setParam("khmc", m_t.student);
    up->setParam("zddh", first);
    up->execSql();
    return !first.isEmpty();
}

void ReceiptSave::addFirstPayment(bool hadPayment) {
    if (!hadPayment) {
        if (m_received != 0) insertFirstPayment(m_received);
        return;
    }
    // Later payments stand without a first one (the receipt was saved with nothing received, or
    // its first payment was deleted), and the page showed what they paid together. What is typed
    // is then all the receipt received: the first payment is the part they do not cover.
    const double covered = paidSoFar();
    const double rest = RoundToCents(m_received - covered);
    if (rest < 0)
        Ui::refuse(QStringLiteral("本单据已补交 %1，实收金额不能少于已补交的金额。")
                       .arg(Numbers::formatAmount(covered)));
    if (rest > 0) insertFirstPayment(rest);
}

// A corrected name goes to every payment of the receipt, the later ones too, so that the
// receivables and the reconciliation name the student as the receipt does.
void ReceiptSave::paymentsFollowStudent() {
    if (m_paymentStudent == m_t.student) return;
    ExecQuery(dbhouse->qup, "update x_hkb set khmc= :khmc where qkdh= :qkdh and khmc= :old ",
              {{"khmc", m_t.student}, {"qkdh", m_t.number}, {"old", m_paymentStudent}});
}

void ReceiptSave::insertFirstPayment(double hkje) {
    Query* q = dbhouse->qin;
    const QString paymentNumber = NextRepaymentNumber();
    q->close();
    q->clear();
    q->add("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,xxmc,njmc,bjmc,skfs )");
    q->add(" values(:zddh,:sddh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:xxmc,:njmc,:bjmc,:skfs)");
    q->setParam("zddh", paymentNumber);
    q->setParam("sddh", QStringLiteral(""));
    q->setParam("qkdh", m_t.number);
    q->setParam("zy", QStringLiteral("  "));
    q->setParam("hkje", hkje);
    q->setParam("djrq", m_date);
    q->setParam("czy", CurrentOperator);
    q->setParam("lxdh", m_t.phone);
    q->setParam("khmc", m_t.student);
    q->setParam("bz", QStringLiteral("应收款"));
    q->setParam("xxmc", m_t.school);
    q->setParam("njmc", m_t.grade);
    q->setParam("bjmc", m_t.className);
    q->setParam("skfs", m_t.method);
    q->execSql();
}

double ReceiptSave::paidSoFar() {
    Query* sum = dbhouse->qsum;
    sum->close();
    sum->clear();
    sum->add("select sum(hkje) as expr1001 from x_hkb where qkdh= :qkdh ");
    sum->setParam("qkdh", m_t.number);
    sum->open();
    return RoundToCents(sum->asFloat("expr1001"));
}

void ReceiptSave::recomputeAmounts() {
    const double paid = paidSoFar();
    Query* up = dbhouse->qup;
    up->close();
    up->clear();
    up->add("update x_djb set sskje= :sskje,wfkje= :wfkje where djh= :djh ");
    // To the cent, so that a receipt paid in full owes exactly 0.
    up->setParam("sskje", paid);
    up->setParam("wfkje", owed(m_total, paid));
    up->setParam("djh", m_t.number);
    up->execSql();
}

void ReceiptSave::addStudent() {
    Query* q = dbhouse->qcx;
    q->close();
    q->clear();
    q->add("select * from x_dwmcb where dwmc= :dwmc and bjmc= :bjmc  ");
    q->setParam("dwmc", m_t.student);
    q->setParam("bjmc", m_t.className);
    q->open();
    // Every other writer keeps one row per name and class; so does the save.
    if (q->recordCount() != 0) return;
    Query* in = dbhouse->qin;
    in->close();
    in->clear();
    in->add("insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) "
            "values(:dwmc,:pyzjh,:jz,:lxdh,:qqhm,:xb,:xxmc,:njmc,:bjmc)");
    in->setParam("dwmc", m_t.student);
    in->setParam("pyzjh", PinyinInitials(m_t.student));
    in->setParam("jz", m_t.parent);
    in->setParam("lxdh", m_t.phone);
    in->setParam("qqhm", m_t.qq);
    in->setParam("xb", m_t.sex);
    in->setParam("xxmc", m_t.school);
    in->setParam("njmc", m_t.grade);
    in->setParam("bjmc", m_t.className);
    in->execSql();
}

void ReceiptSave::storeCatalogueEntry(int s) {
    const Slot& slot = m_t.items[s];
    if (s < 4) {
        // The first four items make their entry the catalogue's only one of that name.
        Query* up = dbhouse->qup;
        up->close();
        up->clear();
        up->add("delete  from x_spb where gg= :gg    ");
        up->setParam("gg", slot.name);
        up->execSql();
    } else {
        // The others add an entry only where none exists, so a stored price is kept.
        Query* q = dbhouse->qcx;
        q->close();
        q->clear();
        if (s < DiscountSlots) {
            q->add("select * from x_spb  where gg= :gg ");
            q->setParam("gg", slot.name);
        } else {
            q->add("select * from x_spb  where gg= :gg and xh= :xh ");
            q->setParam("gg", slot.name);
            q->setParam("xh", slot.model);
        }
        q->open();
        if (q->recordCount() != 0) return;
    }
    Query* in = dbhouse->qin;
    in->close();
    in->clear();
    in->add("insert into x_spb(gg,pyzjh,xh,pm,dw,dj)");
    in->add(" values(:gg,:pyzjh,:xh,:pm,:dw,:dj)");
    in->setParam("gg", slot.name);
    in->setParam("pyzjh", PinyinInitials(slot.name, PinyinNameKind::Item));
    in->setParam("xh", slot.model);
    in->setParam("pm", slot.remark);
    in->setParam("dw", slot.unit);
    in->setParam("dj", m_values[s].price);
    in->execSql();
}

void ReceiptSave::insertLine(int s) {
    Query* q = dbhouse->qin;
    q->close();
    q->clear();
    // Slots 1-4 carry parent and phone; 5 and 6 lose those; 7 and 8 also lose discount, class,
    // grade, payment method and term.
    if (s < 4) {
        q->add("insert into "
               "x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx,jz,lxdh,zk,bjmc,njmc,skfs,"
               "xqmc)");
        q->add(" values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx,:jz,:lxdh,:zk,:bjmc,:"
               "njmc,"
               ":skfs,:xqmc)");
    } else if (s == 4) {
        q->add(
            "insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx,zk,bjmc,njmc,skfs,xqmc)");
        q->add(
            " values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx,:zk,:bjmc,:njmc,:skfs,"
            ":xqmc)");
    } else if (s == 5) {
        q->add(
            "insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx,zk,njmc,bjmc,skfs,xqmc)");
        q->add(
            " values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx,:zk,:njmc,:bjmc,:skfs,"
            ":xqmc)");
    } else {
        q->add("insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx)");
        q->add(" values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx)");
    }
    const Slot& slot = m_t.items[s];
    q->setParam("djh", m_t.number);
    q->setParam("djrq", m_date);
    q->setParam("dwmc", m_t.student);
    q->setParam("gg", slot.name);
    q->setParam("xh", slot.model);
    q->setParam("dw", slot.unit);
    q->setParam("sl", m_values[s].quantity);
    q->setParam("dj", m_values[s].price);
    q->setParam("je", m_values[s].amount);
    q->setParam("bzsm", slot.remark);
    q->setParam("crkr", m_t.payee);
    q->setParam("zdr", m_t.preparer);
    q->setParam("djlx", m_t.type);
    if (s < 4) {
        q->setParam("jz", m_t.parent);
        q->setParam("lxdh", m_t.phone);
    }
    if (s < DiscountSlots) {
        q->setParam("zk", m_values[s].discount);
        q->setParam("bjmc", m_t.className);
        q->setParam("njmc", m_t.grade);
        q->setParam("skfs", m_t.method);
        q->setParam("xqmc", m_t.term);
    }
    q->execSql();
}
