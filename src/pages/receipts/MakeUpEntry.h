#pragma once
#include <QDate>
#include <QString>

class Query;

// What a make-up receipt prints in place of its receipt's own amounts: the later payment, what
// the receipt owes after it, and the payment's day. Amounts as typed; empty ones print as 0.
struct MakeUpAmounts {
    QString amount;
    QString remaining;
    QDate day; // none: the day of the page's last print
};

// The entry page as a later payment and its make-up receipt press it by code; the receivables
// page and its repayment dialog know the entry page only through this. Each call runs the entry
// page's own handler directly, so its refusal or error reaches the caller.
class MakeUpEntry {
public:
    // bini: every empty amount field of the page holds "0".
    virtual void fillEmptyAmounts() = 0;
    // The stored receipt at the row onto the page, as "修改或重打印" reloads it, the page in
    // front staying there.
    virtual void loadStored(const Query* row) = 0;
    // prt in make-up mode: the page's receipt printed as the make-up receipt of a later payment,
    // without preview.
    virtual void printMakeUp(const MakeUpAmounts& makeUp) = 0;
    // "新增": the page cleared, a new receipt number drawn.
    virtual void startNew() = 0;

protected:
    ~MakeUpEntry() = default;
};
