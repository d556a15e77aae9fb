#pragma once
#include "core/data/RowsAsRead.h"

#include <QString>

class Query;

// A stored receipt as this copy read it, so that what it writes from a page or dialog filled
// earlier never replaces what another copy of the program stored meanwhile. Each check runs inside
// the write's transaction, under the write lock, and refuses (held until the rollback) when what is
// stored now is neither what was read nor what this copy itself stored last: the receipt was
// changed, cleared, or its number given to another receipt.
class ReceiptAsRead {
public:
    ReceiptAsRead() = default;
    // A receipt brought onto the entry page: header is the list whose current row fills the page,
    // payments the open query of the receipt's payments; its lines are read here.
    static ReceiptAsRead of(const Query* header, const Query* payments);
    // What is stored under the number now, read as the reload reads it.
    static ReceiptAsRead stored(const QString& number);

    // The receipt save of a reloaded receipt, before its first write.
    void refuseWhenChanged(const QString& number) const;
    // The receipt save of a reloaded receipt, after its writes: what this copy stored, to count as
    // read, once committed, for its pages and lists filled before (the receipt, its payments).
    static OwnStores::Pending readBack(const QString& number);

    // A repayment reads the receipt and its student, not the amounts that payments move: those it
    // moves as they are stored. An audit is not a change of it either.
    static RowsAsRead forRepayment(const Query* receipt);
    // A receipt no longer stored passes: the repayment says so itself.
    static void refuseRepaymentWhenChanged(const QString& number, const RowsAsRead& read);

    // A payment as the payments list shows it.
    static RowsAsRead payment(const Query* payments);
    // Reads the rows stored under the payment's number (the caller has told a payment gone).
    static void refusePaymentWhenChanged(const QString& paymentNumber, const RowsAsRead& read);

    bool operator==(const ReceiptAsRead& other) const { return m_rows == other.m_rows; }

private:
    ReceiptAsRead(const RowsAsRead& header, const RowsAsRead& lines, const RowsAsRead& payments);
    RowsAsRead m_rows;
};
