#pragma once
#include <QDate>
#include <QString>
#include <array>

// Stores one receipt as the entry page holds it: the header, its first payment, the received and
// owed amounts recomputed from all its payments, the student, and per filled slot a catalogue
// entry and a line. A receipt stored under the same number is replaced; its payments stay.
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
    };

    // Throws ConversionError for the first number or date that does not convert, and for a
    // total that could not be printed in capitals.
    explicit ReceiptSave(const Texts& texts);

    // Throws DatabaseError (after the rollback) when a statement fails.
    void write();

private:
    struct SlotValues {
        double quantity = 0, price = 0, amount = 0, discount = 0;
    };

    void writeSteps();
    bool hasPayment();
    void removeStoredReceipt();
    void insertHeader();
    void updateFirstPayment();
    void insertFirstPayment();
    void recomputeAmounts();
    void addStudent();
    void storeCatalogueEntry(int slot);
    void insertLine(int slot);

    Texts m_t;
    QDate m_date;
    double m_total = 0, m_totalQuantity = 0, m_received = 0, m_owed = 0;
    std::array<SlotValues, SlotCount> m_values;
};
