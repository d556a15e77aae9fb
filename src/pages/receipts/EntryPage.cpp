#include "pages/receipts/EntryPage.h"
#include "core/data/DocNumbers.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/TGlobal.h"
#include "core/text/Numbers.h"
#include "pages/receipts/PickerQuery.h"
#include "pages/receipts/TFormdcdw.h"
#include "pages/receipts/TFormdcsp.h"
#include "widgets/ComboFill.h"
#include "widgets/DateButton.h"
#include "widgets/GuardedSlot.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

EntryPage::EntryPage(QWidget* parent) : PageBase("TabSheet1", parent) {
    // Created in the order a receipt is filled, so Tab follows the same road as Enter.
    buildHeader();
    buildLines();
    buildFooter();
    buildHidden();
    m_layout->addStretch(1);
    limitMemo();
    findFieldControls();
    fillHeader();
    connectReactions();
    buildNavigation();
}

void EntryPage::fillHeader() {
    ReceiptHeader& h = m_header;
    h.number = Edit45;
    h.date = Edit1;
    h.student = Edit2;
    h.parent = Edit78;
    h.phone = Edit79;
    h.qq = Edit93;
    h.examNo = Edit55;
    h.idNo = Edit90;
    h.sex = ComboBox10;
    h.school = ComboBox11;
    h.grade = ComboBox12;
    h.className = ComboBox17;
    h.term = cbxq;
    h.type = ComboBox1;
    h.memo = Memo1;
    h.total = Edit46;
    h.totalQuantity = Edit60;
    h.received = Edit101;
    h.owed = Edit102;
    h.method = ComboBox25;
    h.payee = ComboBox2;
    h.preparer = ComboBox3;
}

QLineEdit* EntryPage::lineEdit(const QString& name, int width) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMinimumWidth(width);
    return e;
}

QLineEdit* EntryPage::hiddenEdit(const QString& name) {
    QLineEdit* e = lineEdit(name, 0);
    e->setVisible(false);
    return e;
}

void EntryPage::buildHeader() {
    Edit1 = addDateEdit("Edit1", QStringLiteral("填单日期"));
    BitBtn16 = addButton("BitBtn16", QStringLiteral(">>>"));
    BitBtn16->setVisible(false);
    Edit45 = addEdit("Edit45", QStringLiteral("单据号"), 110);
    Edit45->setReadOnly(true);
    auto* hints = new QVBoxLayout;
    Label24 = new QLabel(QStringLiteral("提示：输入好数据后，直接回车光标自动往下移动"), this);
    Label24->setObjectName("Label24");
    Label28 = new QLabel(QStringLiteral("数据保存过一次后自动保存，方便下次调用"), this);
    Label28->setObjectName("Label28");
    for (QLabel* l : {Label24, Label28}) {
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        hints->addWidget(l);
    }
    m_row->addSpacing(20);
    m_row->addLayout(hints);

    newRow();
    Edit2 = addEdit("Edit2", QStringLiteral("学生姓名"), 90);
    BitBtn5 = addButton("BitBtn5", QStringLiteral("选择"));
    Edit78 = addEdit("Edit78", QStringLiteral("家长姓名"), 90);
    Edit79 = addEdit("Edit79", QStringLiteral("联系电话"), 110);
    Edit93 = addEdit("Edit93", QStringLiteral("QQ号码"), 100);
    cbxq = addCombo("cbxq", QStringLiteral("学期"), 110);

    newRow();
    ComboBox10 = addCombo("ComboBox10", QStringLiteral("性别"), 60);
    ComboBox10->addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboBox11 = addCombo("ComboBox11", QStringLiteral("学校"), 140);
    ComboBox12 = addCombo("ComboBox12", QStringLiteral("年级"), 100);
    ComboBox17 = addCombo("ComboBox17", QStringLiteral("班级"), 100);
    finishRow();
    registerList(ListKind::Term, cbxq);
    registerList(ListKind::Sex, ComboBox10);
    registerList(ListKind::School, ComboBox11);
    registerList(ListKind::Grade, ComboBox12);
    registerList(ListKind::Class, ComboBox17);
}

void EntryPage::buildLines() {
    static const char* const names[LineCount][9] = {
        {"Edit3", "BitBtn6", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit94", "Edit9"},
        {"Edit10", "BitBtn7", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15", "Edit95", "Edit16"},
        {"Edit17", "BitBtn8", "Edit18", "Edit19", "Edit20", "Edit21", "Edit22", "Edit96", "Edit23"},
        {"Edit24", "BitBtn9", "Edit25", "Edit26", "Edit27", "Edit28", "Edit29", "Edit97", "Edit30"},
        {"Edit31", "BitBtn10", "Edit32", "Edit33", "Edit34", "Edit35", "Edit36", "Edit98", "Edit37"},
        {"Edit38", "BitBtn11", "Edit39", "Edit40", "Edit41", "Edit42", "Edit43", "Edit99", "Edit44"},
        {"Edit61", "BitBtn25", "Edit62", "Edit63", "Edit64", "Edit65", "Edit66", nullptr, "Edit67"},
        {"Edit68", "BitBtn26", "Edit69", "Edit70", "Edit71", "Edit72", "Edit73", nullptr, "Edit74"},
    };

    auto* area = new QHBoxLayout;
    auto* grid = new QGridLayout;
    const QStringList headings = {QStringLiteral("学习科目/项目名称"), QString(),
                                  QStringLiteral("课时数/数量"),       QStringLiteral("单价"),
                                  QStringLiteral("优惠金额"),          QStringLiteral("金额")};
    for (int c = 0; c < headings.size(); ++c)
        if (!headings[c].isEmpty()) grid->addWidget(new QLabel(headings[c], this), 0, c, Qt::AlignCenter);

    for (int k = 0; k < LineCount; ++k) {
        const auto& n = names[k];
        const bool shown = k < 6;
        ReceiptLine& l = m_lines[k];
        l.name = lineEdit(n[0], 200);
        l.pick = new QPushButton(QStringLiteral("选择"), this);
        l.pick->setObjectName(n[1]);
        l.pick->setAutoDefault(false);
        l.model = hiddenEdit(n[2]);
        l.remark = hiddenEdit(n[3]);
        l.unit = hiddenEdit(n[4]);
        l.quantity = lineEdit(n[5], 80);
        l.price = lineEdit(n[6], 80);
        l.discount = n[7] ? lineEdit(n[7], 80) : nullptr;
        l.amount = lineEdit(n[8], 90);
        if (shown) {
            const int row = k + 1;
            grid->addWidget(l.name, row, 0);
            grid->addWidget(l.pick, row, 1);
            grid->addWidget(l.quantity, row, 2);
            grid->addWidget(l.price, row, 3);
            grid->addWidget(l.discount, row, 4);
            grid->addWidget(l.amount, row, 5);
        } else {
            for (QWidget* w : std::initializer_list<QWidget*>{l.name, l.pick, l.quantity, l.price, l.amount})
                w->setVisible(false);
        }
    }
    area->addLayout(grid);

    auto* memoBox = new QVBoxLayout;
    memoBox->addWidget(new QLabel(QStringLiteral("备注"), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    memoBox->addWidget(Memo1);
    area->addLayout(memoBox, 1);
    m_layout->addLayout(area);

    QLineEdit** fields[][7] = {
        {&Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9},
        {&Edit10, &Edit11, &Edit12, &Edit13, &Edit14, &Edit15, &Edit16},
        {&Edit17, &Edit18, &Edit19, &Edit20, &Edit21, &Edit22, &Edit23},
        {&Edit24, &Edit25, &Edit26, &Edit27, &Edit28, &Edit29, &Edit30},
        {&Edit31, &Edit32, &Edit33, &Edit34, &Edit35, &Edit36, &Edit37},
        {&Edit38, &Edit39, &Edit40, &Edit41, &Edit42, &Edit43, &Edit44},
        {&Edit61, &Edit62, &Edit63, &Edit64, &Edit65, &Edit66, &Edit67},
        {&Edit68, &Edit69, &Edit70, &Edit71, &Edit72, &Edit73, &Edit74},
    };
    QPushButton** picks[] = {&BitBtn6,  &BitBtn7,  &BitBtn8,  &BitBtn9,
                             &BitBtn10, &BitBtn11, &BitBtn25, &BitBtn26};
    QLineEdit** discounts[] = {&Edit94, &Edit95, &Edit96, &Edit97, &Edit98, &Edit99};
    for (int k = 0; k < LineCount; ++k) {
        const ReceiptLine& l = m_lines[k];
        QLineEdit* values[] = {l.name, l.model, l.remark, l.unit, l.quantity, l.price, l.amount};
        for (int i = 0; i < 7; ++i)
            *fields[k][i] = values[i];
        *picks[k] = l.pick;
        if (k < 6) *discounts[k] = l.discount;
    }
}

void EntryPage::buildFooter() {
    Edit46 = addEdit("Edit46", QStringLiteral("合计应收金额"), 100);
    Edit46->setReadOnly(true);
    Edit101 = addEdit("Edit101", QStringLiteral("实收金额"), 100);
    BitBtn73 = addButton("BitBtn73", QStringLiteral("全收"));
    Edit102 = addEdit("Edit102", QStringLiteral("未缴金额"), 100);

    newRow();
    ComboBox25 = addCombo("ComboBox25", QStringLiteral("收款方式"));
    ComboBox2 = addCombo("ComboBox2", QStringLiteral("收款人"));
    ComboBox3 = addCombo("ComboBox3", QStringLiteral("制单人"));
    registerList(ListKind::PaymentMethod, ComboBox25);
    registerList(ListKind::Payee, ComboBox2);

    newRow();
    BitBtn1 = addButton("BitBtn1", QStringLiteral("新增"));
    BitBtn2 = addButton("BitBtn2", QStringLiteral("打印并保存"));
    BitBtn3 = addButton("BitBtn3", QStringLiteral("仅保存"));
    BitBtn23 = addButton("BitBtn23", QStringLiteral("报表设计"));
    BitBtn4 = addButton("BitBtn4", QStringLiteral("返回"));
    finishRow();

    onClicked(BitBtn1, this, &EntryPage::BitBtn1Click);
    onClicked(BitBtn2, this, &EntryPage::BitBtn2Click);
    onClicked(BitBtn3, this, &EntryPage::BitBtn3Click);
    onClicked(BitBtn23, this, &EntryPage::BitBtn23Click);
    onClicked(BitBtn4, this, &EntryPage::BitBtn4Click);
    onClicked(BitBtn73, this, &EntryPage::BitBtn73Click);
    onClicked(BitBtn5, this, &EntryPage::BitBtn5Click);
    void (EntryPage::*pickers[])() = {&EntryPage::BitBtn6Click,  &EntryPage::BitBtn7Click,
                                      &EntryPage::BitBtn8Click,  &EntryPage::BitBtn9Click,
                                      &EntryPage::BitBtn10Click, &EntryPage::BitBtn11Click};
    for (int k = 0; k < 6; ++k)
        onClicked(m_lines[k].pick, this, pickers[k]);
}

void EntryPage::buildHidden() {
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("入库单"), QStringLiteral("出库单")});
    ComboBox1->setVisible(false);
    Edit60 = hiddenEdit("Edit60");
    Edit55 = hiddenEdit("Edit55");
    Edit90 = hiddenEdit("Edit90");

    auto hiddenButton = [this](const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(name), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setVisible(false);
        return b;
    };
    comje = hiddenButton("comje");
    prt = hiddenButton("prt");
    onlysave = hiddenButton("onlysave");
    bini = hiddenButton("bini");
    onClicked(comje, this, &EntryPage::comjeClick);
    onClicked(prt, this, &EntryPage::prtClick);
    onClicked(onlysave, this, &EntryPage::onlysaveClick);
    onClicked(bini, this, &EntryPage::biniClick);

    // Shows while the date field or the button has the focus; the pick moves on to the student.
    m_dateButton = new DateButton(Edit1, BitBtn16, Edit2);
    m_dateButton->setHideWhenButtonLosesFocus(true);
}

void EntryPage::limitMemo() {
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = Memo1->toPlainText();
        if (text.size() <= MemoMaxLength) return;
        // Typing or pasting past the limit keeps the first characters, as a length-limited memo does.
        QTextCursor cursor = Memo1->textCursor();
        const int position = qMin(cursor.position(), MemoMaxLength);
        Memo1->setPlainText(text.left(MemoMaxLength));
        cursor = Memo1->textCursor();
        cursor.setPosition(position);
        Memo1->setTextCursor(cursor);
    });
}

void EntryPage::connectReactions() {
    // Every change of a quantity, price, discount or amount field recomputes, typed or written by
    // code; the computation's own writes run it again nested, which then finds nothing to change.
    for (const ReceiptLine& l : m_lines)
        for (QLineEdit* e : {l.quantity, l.price, l.discount, l.amount})
            if (e) connect(e, &QLineEdit::textChanged, this, &EntryPage::comjeClick);
    connect(Edit101, &QLineEdit::textChanged, this, &EntryPage::Edit101Change);
}

void EntryPage::focusOrSave(QLineEdit* next) {
    if (next->isEnabled())
        next->setFocus();
    else
        BitBtn3->setFocus();
}

void EntryPage::buildNavigation() {
    auto focus = [](QWidget* w) { return [w] { w->setFocus(); }; };
    m_enter = {
        {Edit1, focus(Edit2)},
        {Edit2, [this] { BitBtn5Click(); }},
        {Edit78, focus(Edit79)},
        {Edit79, focus(Edit93)},
        {Edit93, focus(ComboBox10)},
        {ComboBox10, focus(ComboBox11)},
        {ComboBox11, focus(ComboBox12)},
        {ComboBox12, focus(ComboBox17)},
        {ComboBox17, focus(Edit3)},
        {Edit9, focus(Edit10)},
        // The office takes the money after the second line; most receipts have no more.
        {Edit16, focus(Edit101)},
        {Edit23, focus(Edit24)},
        {Edit30, [this] { focusOrSave(Edit31); }},
        {Edit37, [this] { focusOrSave(Edit38); }},
        {Edit44, focus(Edit101)},
        {Edit43, focus(Edit44)},
    };
    for (int k = 1; k <= 6; ++k) {
        const ReceiptLine& l = line(k);
        m_enter.insert(l.name, [this, k] {
            if (line(k).pick->isEnabled()) pickItem(k);
        });
        m_enter.insert(l.quantity, focus(l.price));
        if (k < 6) m_enter.insert(l.price, focus(l.discount));
        m_enter.insert(l.discount, focus(l.amount));
    }
    for (QObject* field : m_enter.keys())
        field->installEventFilter(this);
    Edit101->installEventFilter(this);
}

namespace {
// The characters the received amount takes: ASCII digits, '-' and '.' (a full-width digit is none).
bool numberCharacter(QChar c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}
} // namespace

bool EntryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit101 && event->type() == QEvent::InputMethod) {
        // Text committed by an input method goes through the same filter as typed characters.
        auto* ime = static_cast<QInputMethodEvent*>(event);
        QString kept;
        for (const QChar c : ime->commitString())
            if (numberCharacter(c)) kept += c;
        if (kept != ime->commitString())
            ime->setCommitString(kept, ime->replacementStart(), ime->replacementLength());
        return false;
    }
    if (event->type() != QEvent::KeyPress) return PageBase::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == Edit101) return Edit101KeyPress(key);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    const auto action = m_enter.constFind(watched);
    if (action == m_enter.constEnd()) return false;
    (*action)();
    return true;
}

bool EntryPage::Edit101KeyPress(QKeyEvent* key) {
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        BitBtn3->setFocus();
        return true;
    }
    // Only typed characters are filtered. Focus keys and editing keys pass, even where the
    // platform gives them a control character as text (Tab, Delete).
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!numberCharacter(c) && c != '\b') return true;
    return false;
}

void EntryPage::comjeClick() {
    try {
        for (int k = 1; k <= 6; ++k) {
            const ReceiptLine& l = line(k);
            const QString quantity = l.quantity->text();
            const QString price = l.price->text();
            // Only the text "0" counts as zero: "0.0" is computed like any other number.
            if (quantity.isEmpty() || price.isEmpty() || quantity == "0" || price == "0") {
                l.amount->setText(QStringLiteral("0"));
                continue;
            }
            if (l.discount->text().isEmpty()) l.discount->setText(QStringLiteral("0"));
            const long double amount = Numbers::toExtended(quantity) * Numbers::toExtended(price) -
                                       Numbers::toExtended(l.discount->text());
            // To the cent, as the save stores it: 1.5 x 0.33 is 0.5.
            l.amount->setText(Numbers::formatAmount(double(amount)));
        }
        double total = 0;
        for (int k = 1; k <= 6; ++k) {
            const QString amount = line(k).amount->text();
            if (!amount.isEmpty() && amount != "0") total += Numbers::toFloat(amount);
        }
        Edit46->setText(Numbers::formatAmount(total));
        Edit60->setText(QStringLiteral("0"));
        // The owed amount follows the total too, so that it is never printed from an old total.
        Edit101Change();
    } catch (const std::exception&) {
        // A field that is not a number stops the computation there; the rest waits for a correction.
    }
}

void EntryPage::Edit101Change() {
    if (Edit101->text().isEmpty()) return;
    try {
        Edit102->setText(owedText(Edit46->text(), Edit101->text()));
    } catch (const std::exception&) {
        // "-" or "." alone while typing, or no total: the owed amount stays as it was.
    }
}

namespace {
// The dictionary's kind (x_fzb.bz) of each list kind but the payees.
QString dictionaryKind(ListKind kind) {
    switch (kind) {
    case ListKind::PaymentMethod:
        return QStringLiteral("收款方式");
    case ListKind::Sex:
        return QStringLiteral("性别");
    case ListKind::School:
        return QStringLiteral("学校");
    case ListKind::Grade:
        return QStringLiteral("年级");
    case ListKind::Class:
        return QStringLiteral("班级");
    case ListKind::Term:
        return QStringLiteral("学期");
    case ListKind::Payee:
        break;
    }
    return {};
}
} // namespace

void EntryPage::refill(ListKind kind) {
    const KindLists found = listsOf(window(), kind);
    if (kind == ListKind::Payee)
        FillCombos("select * from zgxxb   order by iid ", {}, "zgxm", found.lists);
    else
        FillCombos("select * from x_fzb where bz= :bz  order by bz,nr ", dictionaryKind(kind), "nr",
                   found.lists, found.allFirst);
}

void EntryPage::clearLine(int k) {
    // The discount is not among them: the new receipt empties the discounts later, together.
    const ReceiptLine& l = line(k);
    for (QLineEdit* e : {l.name, l.model, l.remark, l.unit, l.quantity, l.price, l.amount})
        e->clear();
}

void EntryPage::BitBtn1Click() {
    // The student, the items and the number of the last receipt go: what follows is a new receipt.
    ComboBox1->setCurrentIndex(-1);
    Edit2->clear();
    for (int k = 1; k <= 6; ++k)
        clearLine(k);
    Edit45->clear();
    reloaded = false;
    Edit1->setText(Numbers::formatDate(QDate::currentDate()));
    // The rest of the receipt: totals, hidden lines, memo, contact fields, discounts and payment;
    // all of it before the file is read, so a page the file refused holds nothing of the last one.
    Edit46->clear();
    Edit60->clear();
    clearLine(7);
    clearLine(8);
    Memo1->clear();
    for (QLineEdit* e : {Edit78, Edit79, Edit55, Edit90, Edit94, Edit95, Edit96, Edit97, Edit98, Edit99,
                         Edit93, Edit101, Edit102})
        e->clear();
    // Emptying counts as a change even where the field was empty already, so the amounts and the
    // total always end as "0".
    comjeClick();
    // The next free number.
    Edit45->setText(NextReceiptNumber());

    // Payment methods and staff lists afresh; the payee and preparer stay those of the last save.
    refill(ListKind::PaymentMethod);
    refill(ListKind::Payee);
    FillCombos("select * from zgxxb order by iid ", {}, "zgxm", {ComboBox3});
    ComboBox2->setEditText(AppGlobal->str_crkr);
    ComboBox3->setEditText(AppGlobal->str_zdr);
    ComboBox1->setCurrentText(QStringLiteral("出库单"));

    // The dictionary's lists on every page, so entries added since show up.
    for (ListKind kind : {ListKind::Sex, ListKind::School, ListKind::Grade, ListKind::Class, ListKind::Term})
        refill(kind);

    // Lines 5 and 6 fit only the larger paper layouts.
    const bool sixLines = AppGlobal->strdydx == "2" || AppGlobal->strdydx == "4";
    for (int k = 5; k <= 6; ++k) {
        const ReceiptLine& l = line(k);
        for (QWidget* w :
             std::initializer_list<QWidget*>{l.name, l.pick, l.quantity, l.price, l.discount, l.amount})
            w->setEnabled(sixLines);
    }
}

void EntryPage::biniClick() {
    QList<QLineEdit*> fields = {Edit46};
    for (int k = 1; k <= LineCount; ++k)
        fields << line(k).quantity << line(k).price << line(k).amount;
    fields << Edit94 << Edit95 << Edit96 << Edit97 << Edit98 << Edit99 << Edit101 << Edit102;
    try {
        // Each fill runs its reactions at once, so Edit102 is usually computed before its turn.
        for (QLineEdit* e : fields)
            if (e->text().isEmpty()) e->setText(QStringLiteral("0"));
    } catch (const std::exception&) {
    }
}

void EntryPage::BitBtn73Click() {
    Edit101->setText(Edit46->text());
}

void EntryPage::BitBtn4Click() {
    window()->close();
}

void EntryPage::BitBtn5Click() {
    const PickerQuery q(dbhouse->qdcdw, TFormdcdw::ButtonSql, {"pyzjh", "dwmc"}, Edit2->text());
    // No match: a student not yet known; the save adds it.
    if (q->isEmpty()) {
        Edit78->setFocus();
        return;
    }
    TFormdcdw dialog(window());
    if (!dialog.run()) return;
    const QString name = q->asText("dwmc"), parent = q->asText("jz"), phone = q->asText("lxdh"),
                  sex = q->asText("xb"), qq = q->asText("qqhm"), school = q->asText("xxmc"),
                  grade = q->asText("njmc"), cls = q->asText("bjmc");
    Edit2->setText(name);
    Edit78->setText(parent);
    Edit79->setText(phone);
    ComboBox10->setEditText(sex);
    Edit93->setText(qq);
    ComboBox11->setEditText(school);
    ComboBox12->setEditText(grade);
    ComboBox17->setEditText(cls);
    Edit78->setFocus();
}

void EntryPage::pickItem(int k) {
    const ReceiptLine& l = line(k);
    const PickerQuery q(dbhouse->qdcsp, "select * from x_spb  where pyzjh like :pyzjh or gg like :gg",
                        {"pyzjh", "gg"}, l.name->text());
    // No match: a new fee item; the save adds it to the catalogue.
    if (q->isEmpty()) {
        l.quantity->setFocus();
        return;
    }
    TFormdcsp dialog(window());
    if (!dialog.run()) return;
    const QString name = q->asText("gg"), model = q->asText("xh"), price = q->asText("dj");
    l.name->setText(name);
    // Only lines 1 to 4 take over the item's model (型号).
    if (k <= 4) l.model->setText(model);
    l.price->setText(price);
    l.quantity->setText(QStringLiteral("1"));
    l.quantity->setFocus();
}
