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
using Texts = ReceiptSave::Texts;
using Slot = ReceiptSave::Slot;

QString num(int slot) {
    return QString::number(slot + 1);
}

// A slot's columns in the header, numbered with the slot: its texts, and the numbers read back as
// the text the list gives (the discount aside, which reads as a number).
const QPair<const char*, QString Slot::*> SlotTexts[] = {
    {"gg", &Slot::name}, {"xh", &Slot::model}, {"pm", &Slot::remark}, {"dw", &Slot::unit}};
const QPair<const char*, QString Slot::*> SlotNumbers[] = {
    {"sl", &Slot::quantity}, {"dj", &Slot::price}, {"je", &Slot::amount}};

QString slotColumn(const char* prefix, int slot) {
    return QLatin1String(prefix) + num(slot);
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
    emptyNotNull(m_t.number);
    emptyNotNull(m_t.date);
    for (const Field& f : fields())
        emptyNotNull(m_t.*f.text);
    for (Slot& slot : m_t.items)
        for (const auto& [column, field] : SlotTexts)
            emptyNotNull(slot.*field);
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

const std::array<ReceiptSave::Field, ReceiptSave::FieldCount>& ReceiptSave::fields() {
    static const std::array<Field, FieldCount> table{{
        {"zdr", &Texts::preparer, "ComboBox3", true},
        {"crkr", &Texts::payee, "ComboBox2", true},
        {"dwmc", &Texts::student, "Edit2", true},
        {"crkbz", &Texts::type, "ComboBox1", true},
        {"zbz", &Texts::memo, "Memo1", true},
        {"jz", &Texts::parent, "Edit78", true},
        {"lxdh", &Texts::phone, "Edit79", true},
        {"sfzh", &Texts::idNo, "Edit90", true},
        {"zkzh", &Texts::examNo, "Edit55", true},
        {"qqhm", &Texts::qq, "Edit93", true},
        {"xb", &Texts::sex, "ComboBox10", true},
        {"xxmc", &Texts::school, "ComboBox11", true},
        {"njmc", &Texts::grade, "ComboBox12", true},
        {"bjmc", &Texts::className, "ComboBox17", true},
        {"skfs", &Texts::method, "ComboBox25", true},
        {"xqmc", &Texts::term, "cbxq", false},
    }};
    return table;
}

Texts ReceiptSave::reloadedFrom(const Query* header) {
    Texts t;
    t.number = header->asText("djh");
    t.date = header->asText("drq");
    // Saved again, the receipt keeps its semester rather than what the page shows.
    for (const Field& f : fields())
        t.*f.text = header->asText(f.column);
    for (int s = 0; s < SlotCount; ++s) {
        Slot& slot = t.items[s];
        for (const auto& [column, field] : SlotTexts)
            slot.*field = header->asText(slotColumn(column, s));
        for (const auto& [column, field] : SlotNumbers)
            slot.*field = header->asText(slotColumn(column, s));
        if (s < DiscountSlots) slot.discount = Numbers::formatGeneral(header->asFloat(slotColumn("zk", s)));
    }
    t.reloaded = true;
    // All the receipt received and what it still owes, as stored: a change of the amount received
    // moves the first payment, so that the payments add up to what is typed.
    t.received = Numbers::formatAmount(header->asFloat("sskje"));
    if (!header->isNull("wfkje")) t.owed = Numbers::formatAmount(header->asFloat("wfkje"));

    Query* payments = dbhouse->qcx;
    payments->close();
    payments->clear();
    payments->add("select * from x_hkb where qkdh= :qkdh order by zddh  ");
    payments->setParam("qkdh", t.number);
    payments->open();
    // The header as the list shows it, with the lines and payments as they are now: the save
    // compares them with what is stored when it writes.
    t.asRead = ReceiptAsRead::of(header, payments);
    payments->close();
    return t;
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
    if (q->asText("shf") == QStringLiteral("是"))
        Ui::refuse(QStringLiteral("此记录已审核，不能执行此操作！"));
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

QStringList ReceiptSave::headerInsert() {
    return {
        "insert into x_djb(djh,gg1,xh1,pm1,dw1,sl1,dj1,je1,gg2,xh2,pm2,dw2,sl2,dj2,je2,gg3,xh3,pm3,dw3,sl3,"
        "dj3,je3,gg4,xh4,pm4,dw4,sl4,dj4,je4,gg5,xh5,pm5,dw5,sl5,dj5,je5,gg6,xh6,pm6,dw6,sl6,dj6,je6 ",
        " ,zdr,crkr,dwmc,drq,crkbz,hjsl,hjje,gg7,xh7,dw7,sl7,dj7,je7,gg8,xh8,dw8,sl8,dj8,je8,pm7,pm8,zbz,jz,"
        "lxdh,sfzh,zkzh,zk1,zk2,zk3,zk4,zk5,zk6,qqhm,xb,xxmc,njmc,sskje,wfkje,ewje,bjmc,skfs,xqmc ) ",
        " values( :djh,:gg1,:xh1,:pm1,:dw1,:sl1,:dj1,:je1,:gg2,:xh2,:pm2,:dw2,:sl2,:dj2,:je2,:gg3,:xh3,:pm3,"
        ":dw3,:sl3,:dj3,:je3,:gg4,:xh4,:pm4,:dw4,:sl4,:dj4,:je4,:gg5,:xh5,:pm5,:dw5,:sl5,:dj5,:je5,:gg6,:xh6,"
        ":pm6,:dw6,:sl6,:dj6,:je6 ",
        ",:zdr,:crkr,:dwmc,:drq,:crkbz ,:hjsl,:hjje ,:gg7,:xh7,:dw7,:sl7,:dj7,:je7,:gg8,:xh8,:dw8,:sl8,:dj8,"
        ":je8,:pm7,:pm8,:zbz,:jz,:lxdh,:sfzh,:zkzh,:zk1,:zk2,:zk3,:zk4,:zk5,:zk6,:qqhm,:xb,:xxmc,:njmc,:"
        "sskje,"
        ":wfkje,:ewje,:bjmc,:skfs,:xqmc )"};
}

QueryParams ReceiptSave::headerValues() const {
    QueryParams v{{"djh", m_t.number}};
    for (int s = 0; s < SlotCount; ++s) {
        const Slot& slot = m_t.items[s];
        for (const auto& [column, field] : SlotTexts)
            v.append({slotColumn(column, s), slot.*field});
        v.append({slotColumn("sl", s), m_values[s].quantity});
        v.append({slotColumn("dj", s), m_values[s].price});
        v.append({slotColumn("je", s), m_values[s].amount});
        if (s < DiscountSlots) v.append({slotColumn("zk", s), m_values[s].discount});
    }
    for (const Field& f : fields())
        v.append({f.column, m_t.*f.text});
    v.append({{"drq", m_date},
              {"hjsl", m_totalQuantity},
              {"hjje", m_total},
              {"sskje", m_received},
              {"wfkje", m_owed},
              {"ewje", QStringLiteral("0")}});
    return v;
}

void ReceiptSave::insertHeader() {
    ExecQuery(dbhouse->qin, headerInsert(), headerValues());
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
    const double hkje = first.isEmpty() ? m_received : firstPaymentBeside(first);
    Query* up = dbhouse->qsj;
    up->close();
    up->clear();
    // The payment takes a corrected name along, so that the next change finds it again.
    up->add("update x_hkb set hkje= :hkje,skfs= :skfs,khmc= :khmc where zddh= :zddh ");
    up->setParam("hkje", hkje);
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
    // its first payment was deleted): the first payment is the part they do not cover.
    const double rest = firstPaymentBeside(QString());
    if (rest > 0) insertFirstPayment(rest);
}

// The amount received is all the receipt received: its first payment is what the other payments
// leave of it. Those are the receivables page's later payments, each printed on its own make-up
// receipt, and stay as they are; an amount below them is refused.
double ReceiptSave::firstPaymentBeside(const QString& first) {
    Query* q = dbhouse->qsum;
    OpenQuery(
        q, "select count(*) as expr1001,sum(hkje) as expr1002 from x_hkb where qkdh= :qkdh and zddh<> :zddh ",
        {{"qkdh", m_t.number}, {"zddh", first}});
    const double covered = RoundToCents(q->asFloat("expr1002"));
    if (q->asInt("expr1001") != 0 && m_received < covered)
        Ui::refuse(QStringLiteral("本单据已补交 %1，实收金额不能少于已补交的金额。")
                       .arg(Numbers::formatAmount(covered)));
    return RoundToCents(m_received - covered);
}

// A corrected name goes to every payment of the receipt, the later ones too, so that the
// receivables and the reconciliation name the student as the receipt does.
void ReceiptSave::paymentsFollowStudent() {
    if (m_paymentStudent == m_t.student) return;
    ExecQuery(dbhouse->qup, "update x_hkb set khmc= :khmc where qkdh= :qkdh and khmc= :old ",
              {{"khmc", m_t.student}, {"qkdh", m_t.number}, {"old", m_paymentStudent}});
}

QStringList ReceiptSave::paymentInsert() {
    return {"insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,xxmc,njmc,bjmc,skfs )",
            " values(:zddh,:sddh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz,:xxmc,:njmc,:bjmc,:skfs)"};
}

QueryParams ReceiptSave::paymentValues(double hkje) const {
    return {{"sddh", QStringLiteral("")},
            {"qkdh", m_t.number},
            {"zy", QStringLiteral("  ")},
            {"hkje", hkje},
            {"djrq", m_date},
            {"czy", CurrentOperator},
            {"lxdh", m_t.phone},
            {"khmc", m_t.student},
            {"bz", QStringLiteral("应收款")},
            {"xxmc", m_t.school},
            {"njmc", m_t.grade},
            {"bjmc", m_t.className},
            {"skfs", m_t.method}};
}

void ReceiptSave::insertFirstPayment(double hkje) {
    QueryParams values{{"zddh", NextRepaymentNumber()}};
    values += paymentValues(hkje);
    ExecQuery(dbhouse->qin, paymentInsert(), values);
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
    ExecQuery(dbhouse->qin, studentInsert(), studentValues());
}

QStringList ReceiptSave::studentInsert() {
    return {"insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) "
            "values(:dwmc,:pyzjh,:jz,:lxdh,:qqhm,:xb,:xxmc,:njmc,:bjmc)"};
}

QueryParams ReceiptSave::studentValues() const {
    return {{"dwmc", m_t.student},  {"pyzjh", PinyinInitials(m_t.student)},
            {"jz", m_t.parent},     {"lxdh", m_t.phone},
            {"qqhm", m_t.qq},       {"xb", m_t.sex},
            {"xxmc", m_t.school},   {"njmc", m_t.grade},
            {"bjmc", m_t.className}};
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
    ExecQuery(dbhouse->qin, catalogueInsert(), catalogueValues(s));
}

QStringList ReceiptSave::catalogueInsert() {
    return {"insert into x_spb(gg,pyzjh,xh,pm,dw,dj)", " values(:gg,:pyzjh,:xh,:pm,:dw,:dj)"};
}

QueryParams ReceiptSave::catalogueValues(int s) const {
    const Slot& slot = m_t.items[s];
    return {{"gg", slot.name},  {"pyzjh", PinyinInitials(slot.name, PinyinNameKind::Item)},
            {"xh", slot.model}, {"pm", slot.remark},
            {"dw", slot.unit},  {"dj", m_values[s].price}};
}

// Slots 1-4 carry parent and phone; 5 and 6 lose those; 7 and 8 also lose discount, class, grade,
// payment method and term.
QStringList ReceiptSave::lineInsert(int s) {
    if (s < 4)
        return {
            "insert into "
            "x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx,jz,lxdh,zk,bjmc,njmc,skfs,"
            "xqmc)",
            " values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx,:jz,:lxdh,:zk,:bjmc,:"
            "njmc,"
            ":skfs,:xqmc)"};
    if (s == 4)
        return {
            "insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx,zk,bjmc,njmc,skfs,xqmc)",
            " values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx,:zk,:bjmc,:njmc,:skfs,"
            ":xqmc)"};
    if (s == 5)
        return {
            "insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx,zk,njmc,bjmc,skfs,xqmc)",
            " values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx,:zk,:njmc,:bjmc,:skfs,"
            ":xqmc)"};
    return {"insert into x_djmxb(djh,djrq,dwmc,gg,xh,dw,sl,dj,je,bzsm,crkr,zdr,djlx)",
            " values(:djh,:djrq,:dwmc,:gg,:xh,:dw,:sl,:dj,:je,:bzsm,:crkr,:zdr,:djlx)"};
}

QueryParams ReceiptSave::lineValues(int s) const {
    const Slot& slot = m_t.items[s];
    QueryParams v{{"djh", m_t.number},
                  {"djrq", m_date},
                  {"dwmc", m_t.student},
                  {"gg", slot.name},
                  {"xh", slot.model},
                  {"dw", slot.unit},
                  {"sl", m_values[s].quantity},
                  {"dj", m_values[s].price},
                  {"je", m_values[s].amount},
                  {"bzsm", slot.remark},
                  {"crkr", m_t.payee},
                  {"zdr", m_t.preparer},
                  {"djlx", m_t.type}};
    if (s < 4) v.append({{"jz", m_t.parent}, {"lxdh", m_t.phone}});
    if (s < DiscountSlots)
        v.append({{"zk", m_values[s].discount},
                  {"bjmc", m_t.className},
                  {"njmc", m_t.grade},
                  {"skfs", m_t.method},
                  {"xqmc", m_t.term}});
    return v;
}

void ReceiptSave::insertLine(int s) {
    ExecQuery(dbhouse->qin, lineInsert(s), lineValues(s));
}
