#pragma once
#include "pages/receipts/MakeUpEntry.h"
#include "pages/receipts/ReceiptSave.h"
#include "widgets/PageBase.h"

#include <QDate>
#include <QHash>
#include <array>
#include <functional>

class DateButton;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;

// TabSheet1 "单据录入": the receipt being entered. Other code reads and writes the receipt as a
// whole through texts() and load(); tests find the controls by their objectName.
class EntryPage : public PageBase, public MakeUpEntry {
    Q_OBJECT
public:
    explicit EntryPage(QWidget* parent = nullptr);

    // One of the eight item slots. Lines 7 and 8 have no discount; their controls are hidden.
    struct ReceiptLine {
        QLineEdit* name;     // gg
        QPushButton* pick;   // "选择"
        QLineEdit* model;    // xh (hidden)
        QLineEdit* remark;   // pm (hidden)
        QLineEdit* unit;     // dw (hidden)
        QLineEdit* quantity; // sl
        QLineEdit* price;    // dj
        QLineEdit* discount; // zk, null on lines 7 and 8
        QLineEdit* amount;   // je
    };
    static constexpr int LineCount = 8;
    // Line k, 1-based.
    const ReceiptLine& line(int k) const { return m_lines[k - 1]; }

    // The receipt's fields around its lines, named as the members of ReceiptSave::Texts they show.
    struct ReceiptHeader {
        QLineEdit* number;        // Edit45
        QLineEdit* date;          // Edit1
        QLineEdit* student;       // Edit2
        QLineEdit* parent;        // Edit78
        QLineEdit* phone;         // Edit79
        QLineEdit* qq;            // Edit93
        QLineEdit* examNo;        // Edit55 (hidden)
        QLineEdit* idNo;          // Edit90 (hidden)
        QComboBox* sex;           // ComboBox10
        QComboBox* school;        // ComboBox11
        QComboBox* grade;         // ComboBox12
        QComboBox* className;     // ComboBox17
        QComboBox* term;          // cbxq
        QComboBox* type;          // ComboBox1 (hidden)
        QPlainTextEdit* memo;     // Memo1
        QLineEdit* total;         // Edit46
        QLineEdit* totalQuantity; // Edit60 (hidden)
        QLineEdit* received;      // Edit101
        QLineEdit* owed;          // Edit102
        QComboBox* method;        // ComboBox25
        QComboBox* payee;         // ComboBox2
        QComboBox* preparer;      // ComboBox3
    };
    const ReceiptHeader& header() const { return m_header; }

    static constexpr int MemoMaxLength = 255;

    // The receipt as the page holds it, as the save stores it and the printing prints it.
    ReceiptSave::Texts texts() const;
    // Brings a stored receipt onto the page. Each write runs the amount reactions as typing
    // would, so the line amounts and the total come out of the loaded quantities, prices and
    // discounts; the texts' total and total quantity are not written. The owed amount is the
    // texts' own (a reloaded receipt's as stored), or else the total less the received one, to
    // the cent; with neither it stays empty.
    void load(const ReceiptSave::Texts& t);
    // The stored receipt at the row, as "修改或重打印" and a make-up receipt reload it.
    void loadStored(const Query* row) override { load(ReceiptSave::reloadedFrom(row)); }

    // "新增": a new receipt number, today's date, cleared fields, refilled lists.
    void BitBtn1Click();
    // Fills every empty amount field with "0".
    void biniClick();
    // Refuses a receipt with a line whose amount counts in the total but which has no name, and
    // so would be stored as no line.
    void refuseUnnamedLines() const;
    // "全收": the received amount is the total.
    void BitBtn73Click();
    // "返回": closes the main window.
    void BitBtn4Click();
    // The amounts of lines 1 to 6, the total and the quantity total.
    void comjeClick();
    // The owed amount from the total and the received amount.
    void Edit101Change();

    // The student picker and the fee-item pickers of lines 1 to 6.
    void BitBtn5Click();
    void BitBtn6Click() { pickItem(1); }
    void BitBtn7Click() { pickItem(2); }
    void BitBtn8Click() { pickItem(3); }
    void BitBtn9Click() { pickItem(4); }
    void BitBtn10Click() { pickItem(5); }
    void BitBtn11Click() { pickItem(6); }

    // Save (EntryPageSave.cpp).
    void BitBtn3Click();
    void onlysaveClick();
    // Printing (EntryPagePrint.cpp).
    void BitBtn2Click();
    // The direct print, dated by the day of the last print-and-save or make-up receipt. A cancelled
    // print dialog returns normally; a print that fails ends with the silent abort, so that the
    // make-up road stops there.
    void prtClick();
    // The direct print of the page's receipt as the make-up receipt of a later payment.
    void printMakeUp(const MakeUpAmounts& makeUp) override;
    // "报表设计": the designer on the current paper layout's template.
    void BitBtn23Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // bini and "新增" as a later payment presses them, through MakeUpEntry.
    void fillEmptyAmounts() override { biniClick(); }
    void startNew() override { BitBtn1Click(); }
    // The steps both save buttons share before their own checks, and after them.
    void startSave();
    void saveReceipt();
    // prtClick and printMakeUp: the receipt, or its make-up receipt, printed without preview.
    void directPrint(const MakeUpAmounts* makeUp);
    // Refills the lists of a kind on every page of the window.
    void refill(ListKind kind);
    void buildHeader();
    void buildLines();
    void buildFooter();
    void buildHidden();
    void connectReactions();
    void buildNavigation();
    QLineEdit* hiddenEdit(const QString& name);
    QLineEdit* lineEdit(const QString& name, int width);
    void limitMemo();
    // The controls of ReceiptSave::fields(), in its order, by their objectName.
    void findFieldControls();
    void fillHeader();
    void pickItem(int k);
    void clearLine(int k);
    // The received-amount field's own keys; true when the key is consumed.
    bool Edit101KeyPress(QKeyEvent* key);
    void focusOrSave(QLineEdit* next);
    // "未缴金额" of a total and a received amount as the fields hold them, to the cent.
    static QString owedText(const QString& total, const QString& received);

    ReceiptLine m_lines[LineCount];
    ReceiptHeader m_header{};
    std::array<QWidget*, ReceiptSave::FieldCount> m_fieldControls{};
    DateButton* m_dateButton = nullptr;
    // What Enter does in each field of the entry order.
    QHash<QObject*, std::function<void()>> m_enter;
    // The day of the last print-and-save or make-up receipt.
    QDate m_printDay;

    // Header.
    QLineEdit *Edit1, *Edit45, *Edit2, *Edit78, *Edit79, *Edit93;
    QComboBox *cbxq, *ComboBox10, *ComboBox11, *ComboBox12, *ComboBox17;
    QPushButton *BitBtn16, *BitBtn5;
    QLabel *Label24, *Label28;
    // Item lines 1 to 8: name, model, remark, unit, quantity, price, amount; discounts 94 to 99.
    QLineEdit *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    QLineEdit *Edit10, *Edit11, *Edit12, *Edit13, *Edit14, *Edit15, *Edit16;
    QLineEdit *Edit17, *Edit18, *Edit19, *Edit20, *Edit21, *Edit22, *Edit23;
    QLineEdit *Edit24, *Edit25, *Edit26, *Edit27, *Edit28, *Edit29, *Edit30;
    QLineEdit *Edit31, *Edit32, *Edit33, *Edit34, *Edit35, *Edit36, *Edit37;
    QLineEdit *Edit38, *Edit39, *Edit40, *Edit41, *Edit42, *Edit43, *Edit44;
    QLineEdit *Edit61, *Edit62, *Edit63, *Edit64, *Edit65, *Edit66, *Edit67;
    QLineEdit *Edit68, *Edit69, *Edit70, *Edit71, *Edit72, *Edit73, *Edit74;
    QLineEdit *Edit94, *Edit95, *Edit96, *Edit97, *Edit98, *Edit99;
    QPushButton *BitBtn6, *BitBtn7, *BitBtn8, *BitBtn9, *BitBtn10, *BitBtn11, *BitBtn25, *BitBtn26;
    QPlainTextEdit* Memo1;
    // Totals, payment and people.
    QLineEdit *Edit46, *Edit101, *Edit102;
    QPushButton* BitBtn73;
    QComboBox *ComboBox25, *ComboBox2, *ComboBox3;
    // Hidden header fields.
    QComboBox* ComboBox1;
    QLineEdit *Edit60, *Edit55, *Edit90;
    // Buttons; the last four are hidden and pressed only by code.
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn23, *BitBtn4;
    QPushButton *comje, *prt, *onlysave, *bini;
    // Set by the receipt query's reload for change or reprint, cleared by "新增": a reloaded
    // receipt is stored again under its own number, a new one under a number still free.
    bool reloaded = false;
    // What the reload read of the stored receipt, for the save to tell another copy's change.
    ReceiptAsRead asRead;
    // The number the last save stored its receipt under (the page has moved on to a new one).
    QString lastSavedNumber;
};
