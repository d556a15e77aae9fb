/*
 * Takes snapshots of a receipt as it was read (its header row, its lines and its payments) and,
 * before a change is written, compares them with what is stored now, calling Ui::refuse when they
 * differ. of() snapshots open queries, stored() rereads by number, and readBack() collects fresh
 * snapshots under their keys into an OwnStores::Pending. Repayment checks compare only the
 * forRepayment view of the header, and payment checks compare one payment row. Reads go through
 * the shared dbhouse->qcx and qsj queries, which are closed after each read.
 */
#include "receipts/ReceiptAsRead.h"
#include "shell/core/Ui.h"
#include "shell/core/data/QueryCalls.h"
#include "shell/core/data/Tdbhouse.h"

namespace {
const QString Changed = QStringLiteral("该单据已被其他用户修改或已不存在，请重新查询后再操作。");
const QString PaymentChanged = QStringLiteral("该收款记录已被其他用户修改，请重新查询后再操作。");

// The statements of the reload and the payments list, so that what they read and what is stored
// now name the same columns.
const QString HeaderSql = QStringLiteral("select * from x_djb where djh= :djh ");
const QString LinesSql = QStringLiteral("select * from x_djmxb where djh= :djh order by rowid ");
const QString PaymentsSql = QStringLiteral("select * from x_hkb where qkdh= :qkdh order by zddh  ");
const QString PaymentSql = QStringLiteral("select * from x_hkb where zddh= :zddh ");

// What payments move on the receipt, and the audit flag.
const QStringList NotOfARepayment{QStringLiteral("sskje"), QStringLiteral("wfkje"), QStringLiteral("shf")};

// Keys under which StillAsRead and OwnStores file snapshots; readBack and the checks must build
// them the same way, e.g. receiptKey("A1") gives "receipt A1".
QString receiptKey(const QString& number) {
    return QStringLiteral("receipt ") + number;
}
QString repaymentKey(const QString& number) {
    return QStringLiteral("receipt for repayment ") + number;
}
QString paymentKey(const QString& paymentNumber) {
    return QStringLiteral("payment ") + paymentNumber;
}

// Lines come back in rowid order, so two reads of unchanged lines line up row by row; the query is
// closed again before returning.
RowsAsRead storedLines(const QString& number) {
    Query* q = dbhouse->qsj;
    OpenQuery(q, LinesSql, {{QStringLiteral("djh"), number}});
    const RowsAsRead lines = RowsAsRead::allRows(q);
    q->close();
    return lines;
}
} // namespace

// m_rows is header, then lines, then payments; the whole list is compared, so every snapshot is
// built in this order.
ReceiptAsRead::ReceiptAsRead(const RowsAsRead& header, const RowsAsRead& lines, const RowsAsRead& payments) {
    m_rows += header;
    m_rows += lines;
    m_rows += payments;
}

// Only the header query's current row is taken, but every row of the payments query; the lines are
// reread from the table by the header's djh.
ReceiptAsRead ReceiptAsRead::of(const Query* header, const Query* payments) {
    const RowsAsRead row = RowsAsRead::currentRow(header);
    const RowsAsRead paid = RowsAsRead::allRows(payments);
    return ReceiptAsRead(row, storedLines(header->asText(QStringLiteral("djh"))), paid);
}

// Header and payments are read in turn on the same query, so the header row has to be taken before
// PaymentsSql reopens it.
ReceiptAsRead ReceiptAsRead::stored(const QString& number) {
    Query* q = dbhouse->qcx;
    OpenQuery(q, HeaderSql, {{QStringLiteral("djh"), number}});
    const RowsAsRead header = RowsAsRead::currentRow(q);
    OpenQuery(q, PaymentsSql, {{QStringLiteral("qkdh"), number}});
    const RowsAsRead payments = RowsAsRead::allRows(q);
    q->close();
    return ReceiptAsRead(header, storedLines(number), payments);
}

void ReceiptAsRead::refuseWhenChanged(const QString& number) const {
    if (!StillAsRead(m_rows, stored(number).m_rows, receiptKey(number))) Ui::refuse(Changed);
}

OwnStores::Pending ReceiptAsRead::readBack(const QString& number) {
    OwnStores::Pending own;
    Query* q = dbhouse->qcx;
    OpenQuery(q, HeaderSql, {{QStringLiteral("djh"), number}});
    const RowsAsRead header = RowsAsRead::currentRow(q);
    // forRepayment reads q while it still stands on the header; the next OpenQuery replaces that
    // row.
    own.add(repaymentKey(number), forRepayment(q));
    OpenQuery(q, PaymentsSql, {{QStringLiteral("qkdh"), number}});
    const RowsAsRead payments = RowsAsRead::allRows(q);
    // The zddh column is looked up once, and each row's text under it becomes that payment's key.
    const int paymentNumber = q->fieldIndex(QStringLiteral("zddh"));
    for (int row = 0; row < q->recordCount(); ++row)
        own.add(paymentKey(q->textAt(row, paymentNumber)), RowsAsRead::row(q, row));
    q->close();
    // Built like stored(number), so it compares equal to a later reread while nothing changes.
    own.add(receiptKey(number), ReceiptAsRead(header, storedLines(number), payments).m_rows);
    return own;
}

RowsAsRead ReceiptAsRead::forRepayment(const Query* receipt) {
    return RowsAsRead::currentRow(receipt, NotOfARepayment);
}

void ReceiptAsRead::refuseRepaymentWhenChanged(const QString& number, const RowsAsRead& read) {
    Query* q = dbhouse->qcx;
    OpenQuery(q, HeaderSql, {{QStringLiteral("djh"), number}});
    // When the header row is no longer there, this check does not refuse.
    const bool gone = q->isEmpty();
    const RowsAsRead stored = forRepayment(q);
    q->close();
    if (!gone && !StillAsRead(read, stored, repaymentKey(number))) Ui::refuse(Changed);
}

RowsAsRead ReceiptAsRead::payment(const Query* payments) {
    return RowsAsRead::currentRow(payments);
}

// The single payment is reread by its zddh on qcx and compared with the row taken by payment().
void ReceiptAsRead::refusePaymentWhenChanged(const QString& paymentNumber, const RowsAsRead& read) {
    RefuseWhenNotAsRead(dbhouse->qcx, PaymentSql, {{QStringLiteral("zddh"), paymentNumber}}, read,
                        paymentKey(paymentNumber), PaymentChanged);
}
