#pragma once
#include "core/data/QueryCalls.h"
#include "pages/receipts/ReceiptAsRead.h"

#include <QDate>
#include <QString>
#include <array>

class Query;

// Stores one receipt as the entry page holds it: the header, its first payment, the received and
// owed amounts recomputed from all its payments, the student, and per filled slot a catalogue
// entry and a line.
//
// Several copies of the program may work on one file, so a new receipt's number is only what the
// page showed: when that number is stored by the time the save begins (or the page has none), the
// receipt takes the next free one, drawn inside the save's transaction. Only a receipt reloaded for
// change or reprint replaces what is stored under its number (its payments stay, and follow a
// corrected student), and not once it has been audited. Amounts are stored to the cent.
//
// All or nothing: every number and the date are converted when the object is made, before
// anything is written, and write() runs every statement in one transaction on the program's
// connection. A failure rolls the transaction back, so the file holds what it held before.
class ReceiptSave {
public:
    // One item slot as typed. Slots 7 and 8 have no discount field; theirs stays empty.
    struct Slot {
        QString name, model, remark, unit, quantity, price, amount, discount;
    };
    static constexpr int SlotCount = 8;
    static constexpr int DiscountSlots = 6;

    // The receipt's texts, one member per field of the entry page.
    struct Texts {
        QString number, date, student, parent, phone, qq, sex, school, grade, className, term, method, payee,
            preparer, type, memo, examNo, idNo, total, totalQuantity, received, owed;
        std::array<Slot, SlotCount> items;
        // Reloaded from the receipt query for change or reprint: stored again under its number.
        bool reloaded = false;
        // What the reload read; the save stores nothing once the stored receipt is not that.
        ReceiptAsRead asRead;
    };

    // One text field of the receipt: its column in the header (the print table's too), its
    // member of Texts, and the objectName of the entry page's control that shows it. The one
    // list the page, the save, the reload and the print go through, so a field is never kept by
    // some and lost by others. The number, the date and the amounts are converted or computed,
    // and each of those takes its own steps.
    struct Field {
        const char* column;
        QString Texts::*text;
        const char* control;
        // The print table has no column for the term.
        bool printed;
    };
    static constexpr int FieldCount = 16;
    static const std::array<Field, FieldCount>& fields();

    // Throws ConversionError for the first number or date that does not convert, and for a
    // total that could not be printed in capitals.
    explicit ReceiptSave(const Texts& texts);

    // A stored receipt read back as the entry page shows it for a change or a reprint, the way
    // write() stores it: the header, its item slots and its amounts received and owed from the
    // current row of `header` (a list of x_djb); with what was read of it and of its payments
    // (read on qcx), for the save to tell another copy's change.
    static Texts reloadedFrom(const Query* header);

    // Throws DatabaseError (after the rollback) when a statement fails. Refuses (Ui::refuse, after
    // the rollback) a reloaded receipt that has been audited or is no longer as it was read, a
    // reloaded receipt whose amount received is below what its later payments paid, and a new
    // receipt when the day's numbers are used up.
    void write();
    // The number the receipt is stored under, once write() has returned.
    QString number() const { return m_t.number; }

    // What a receipt of this total still owes after this much was received, to the cent: the
    // difference of the two amounts as they are stored, so the page shows and prints what the
    // save stores.
    static double owed(double total, double received);

    // The inserts of a save, piece by piece as they are given to the query, and the values they
    // bind by name, converted as write() binds them. The first payment's number is drawn when it
    // is inserted, and is not among its values.
    static QStringList headerInsert();
    static QStringList lineInsert(int slot);
    static QStringList paymentInsert();
    static QStringList studentInsert();
    static QStringList catalogueInsert();
    QueryParams headerValues() const;
    QueryParams lineValues(int slot) const;
    QueryParams paymentValues(double hkje) const;
    QueryParams studentValues() const;
    QueryParams catalogueValues(int slot) const;

private:
    struct SlotValues {
        double quantity = 0, price = 0, amount = 0, discount = 0;
    };

    void writeSteps();
    void takeFreeNumber();
    void checkStoredHeader();
    bool hasPayment();
    void removeStoredReceipt();
    void insertHeader();
    // False when the receipt has no first payment to update.
    bool updateFirstPayment();
    void addFirstPayment(bool hadPayment);
    // What the first payment holds once the amount received is all the receipt received: the
    // part the receipt's other payments (all but `first`) do not cover. Refuses less than they
    // paid.
    double firstPaymentBeside(const QString& first);
    void insertFirstPayment(double hkje);
    void paymentsFollowStudent();
    double paidSoFar();
    void recomputeAmounts();
    void addStudent();
    void storeCatalogueEntry(int slot);
    void insertLine(int slot);

    Texts m_t;
    // The student of the header stored before this save; its payments are looked up by it.
    QString m_paymentStudent;
    QDate m_date;
    double m_total = 0, m_totalQuantity = 0, m_received = 0, m_owed = 0;
    std::array<SlotValues, SlotCount> m_values;
    // A reloaded receipt as this save stored it, remembered once the save has committed.
    OwnStores::Pending m_ownStore;
};
