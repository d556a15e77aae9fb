/*
 * Collects a receipt's header, lines and payments as rows and checks them against what is stored
 * now, refusing with a message when StillAsRead rejects them. Each check passes a key, receipt,
 * receipt for repayment or payment, and readBack records under those same keys what this copy just
 * stored. The repayment check reads the header without the columns payments move and without the
 * audit flag, so payments and audits never count as changes to it.
 */
#include "pages/receipts/ReceiptAsRead.h"
#include "core/Ui.h"
#include "core/data/Query.h"

namespace {
const QString Changed = QStringLiteral("该单据已被其他用户修改或已不存在，请重新查询后再操作。");
const QString PaymentChanged = QStringLiteral("该收款记录已被其他用户修改，请重新查询后再操作。");

// The statements of the reload and the payments list, so that what they read and what is stored
// now name the same columns.
const QString HeaderSql = QStringLiteral("select * from x_djb where djh= :djh ");
// Lines and payments are read in a fixed order, so two reads of the same rows compare equal.
const QString LinesSql = QStringLiteral("select * from x_djmxb where djh= :djh order by rowid ");
const QString PaymentsSql = QStringLiteral("select * from x_hkb where qkdh= :qkdh order by zddh  ");
const QString PaymentSql = QStringLiteral("select * from x_hkb where zddh= :zddh ");

// What payments move on the receipt, and the audit flag.
const QStringList NotOfARepayment{QStringLiteral("sskje"), QStringLiteral("wfkje"), QStringLiteral("shf")};

// The three prefixes keep the records apart even when a payment number equals a receipt number.
QString receiptKey(const QString& number) {
    return QStringLiteral("receipt ") + number;
}
QString repaymentKey(const QString& number) {
    return QStringLiteral("receipt for repayment ") + number;
}
QString paymentKey(const QString& paymentNumber) {
    return QStringLiteral("payment ") + paymentNumber;
}

RowsAsRead storedLines(const QString& number) {
    return RowsAsRead::stored(LinesSql, QStringLiteral("djh"), number);
}
} // namespace

// Header, then lines, then payments: == compares the joined rows, so both sides must be built in
// this order.
ReceiptAsRead::ReceiptAsRead(const RowsAsRead& header, const RowsAsRead& lines, const RowsAsRead& payments) {
    m_rows += header;
    m_rows += lines;
    m_rows += payments;
}

ReceiptAsRead ReceiptAsRead::of(const Query* header, const Query* payments) {
    const RowsAsRead row = RowsAsRead::currentRow(header);
    const RowsAsRead paid = RowsAsRead::allRows(payments);
    // Header and payments come from the caller's open queries; the lines are read from the store
    // now, under the number in the header's djh column.
    return ReceiptAsRead(row, storedLines(header->asText(QStringLiteral("djh"))), paid);
}

ReceiptAsRead ReceiptAsRead::stored(const QString& number) {
    return ReceiptAsRead(RowsAsRead::stored(HeaderSql, QStringLiteral("djh"), number), storedLines(number),
                         RowsAsRead::stored(PaymentsSql, QStringLiteral("qkdh"), number));
}

void ReceiptAsRead::refuseWhenChanged(const QString& number) const {
    if (!StillAsRead(m_rows, stored(number).m_rows, receiptKey(number))) Ui::refuse(Changed);
}

OwnStores::Pending ReceiptAsRead::readBack(const QString& number) {
    OwnStores::Pending own;
    const RowsAsRead header = RowsAsRead::stored(HeaderSql, QStringLiteral("djh"), number);
    // The same header is recorded twice: in full as part of the receipt, and without the payment
    // columns and audit flag under the repayment key.
    own.add(repaymentKey(number),
            RowsAsRead::stored(HeaderSql, QStringLiteral("djh"), number, NotOfARepayment));
    RowsAsRead payments;
    for (const auto& [paymentNumber, row] :
         RowsAsRead::storedRows(PaymentsSql, QStringLiteral("qkdh"), number, {}, QStringLiteral("zddh"))) {
        own.add(paymentKey(paymentNumber), row);
        payments.append(row);
    }
    own.add(receiptKey(number), ReceiptAsRead(header, storedLines(number), payments).m_rows);
    return own;
}

RowsAsRead ReceiptAsRead::forRepayment(const Query* receipt) {
    return RowsAsRead::currentRow(receipt, NotOfARepayment);
}

void ReceiptAsRead::refuseRepaymentWhenChanged(const QString& number, const RowsAsRead& read) {
    const RowsAsRead stored = RowsAsRead::stored(HeaderSql, QStringLiteral("djh"), number, NotOfARepayment);
    // A rowCount of 0 means no receipt is stored under the number, and that case passes.
    if (stored.rowCount() != 0 && !StillAsRead(read, stored, repaymentKey(number))) Ui::refuse(Changed);
}

RowsAsRead ReceiptAsRead::payment(const Query* payments) {
    return RowsAsRead::currentRow(payments);
}

void ReceiptAsRead::refusePaymentWhenChanged(const QString& paymentNumber, const RowsAsRead& read) {
    RefuseWhenNotAsRead(PaymentSql, QStringLiteral("zddh"), paymentNumber, read, paymentKey(paymentNumber),
                        PaymentChanged);
}
