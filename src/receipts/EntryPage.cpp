/*
 * Builds the receipt entry page in PageBase's rows. It holds a header with the date, number and
 * student fields, eight item slots of which six are shown, a memo, the amounts and the action
 * buttons, then hidden controls and buttons that code can click. Each slot's widgets are held in
 * m_lines and are also copied into numbered members such as Edit3 or BitBtn6, so both ways of
 * naming reach the same widget. Clicks are wired to the matching Click handlers, and the date
 * field gets a DateButton that moves on to the student name.
 */
#include "EntryPage.h"
#include "DateButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

EntryPage::EntryPage(TFormmain* main, QWidget* parent) : PageBase("TabSheet1", main, parent)
{
    // Created in the order a receipt is filled, so Tab follows the same road as Enter.
    buildHeader();
    buildLines();
    buildFooter();
    buildHidden();
    m_layout->addStretch(1);
    limitMemo();
    connectReactions();
    buildNavigation();
}

QLineEdit* EntryPage::lineEdit(const QString& name, int width)
{
    // Parented to the page but not placed in any layout; the caller decides where the edit goes,
    // or leaves it out.
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMinimumWidth(width);
    return e;
}

QLineEdit* EntryPage::hiddenEdit(const QString& name)
{
    // Width 0 and invisible: the edit is never shown, but code can still set and read its text.
    QLineEdit* e = lineEdit(name, 0);
    e->setVisible(false);
    return e;
}

void EntryPage::buildHeader()
{
    Edit1 = addDateEdit("Edit1", QStringLiteral("填单日期"));
    BitBtn16 = addButton("BitBtn16", QStringLiteral(">>>"));
    // Hidden here; the DateButton made in buildHidden shows it while the date has the focus.
    BitBtn16->setVisible(false);
    Edit45 = addEdit("Edit45", QStringLiteral("单据号"), 110);
    // The number is read-only on the page.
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
    // The two red hints sit to the right of the number on the first row, after a 20-pixel gap.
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
}

void EntryPage::buildLines()
{
    // One row per slot, giving the object names of: name, pick button, spec, remark, unit,
    // quantity, price, discount, amount. Slots 7 and 8 have nullptr for the discount, so they get
    // no discount field.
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
    // Column 1 holds the pick buttons and has an empty heading, so no label is made for it.
    const QStringList headings = {QStringLiteral("学习科目/项目名称"), QString(), QStringLiteral("课时数/数量"),
                                  QStringLiteral("单价"), QStringLiteral("优惠金额"), QStringLiteral("金额")};
    for (int c = 0; c < headings.size(); ++c)
        if (!headings[c].isEmpty())
            grid->addWidget(new QLabel(headings[c], this), 0, c, Qt::AlignCenter);

    for (int k = 0; k < LineCount; ++k) {
        const auto& n = names[k];
        // Only slots 1 to 6 appear in the grid; slots 7 and 8 keep their widgets but stay hidden.
        const bool shown = k < 6;
        ReceiptLine& l = m_lines[k];
        l.name = lineEdit(n[0], 200);
        l.pick = new QPushButton(QStringLiteral("选择"), this);
        l.pick->setObjectName(n[1]);
        l.pick->setAutoDefault(false);
        // Spec, remark and unit are hidden edits that take no place in the grid.
        l.spec = hiddenEdit(n[2]);
        l.remark = hiddenEdit(n[3]);
        l.unit = hiddenEdit(n[4]);
        l.quantity = lineEdit(n[5], 80);
        l.price = lineEdit(n[6], 80);
        // Slots 7 and 8 leave discount null, so any use of it has to check for null first.
        l.discount = n[7] ? lineEdit(n[7], 80) : nullptr;
        l.amount = lineEdit(n[8], 90);
        if (shown) {
            // Row 0 holds the headings, so slot k goes in grid row k + 1.
            const int row = k + 1;
            grid->addWidget(l.name, row, 0);
            grid->addWidget(l.pick, row, 1);
            grid->addWidget(l.quantity, row, 2);
            grid->addWidget(l.price, row, 3);
            // Safe to place here because shown slots (k < 6) always have a discount field.
            grid->addWidget(l.discount, row, 4);
            grid->addWidget(l.amount, row, 5);
        } else {
            // The discount is left out of this list because it is null for the hidden slots.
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
    // Tab leaves the memo instead of inserting a tab, so keyboard movement goes on past it.
    Memo1->setTabChangesFocus(true);
    memoBox->addWidget(Memo1);
    area->addLayout(memoBox, 1);
    m_layout->addLayout(area);

    // The columns follow the order of `values` below: name, spec, remark, unit, quantity, price,
    // amount. Slot 1, for example, fills Edit3, Edit4, Edit5, Edit6, Edit7, Edit8 and Edit9, and
    // its discount goes to Edit94.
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
    QPushButton** picks[] = {&BitBtn6, &BitBtn7, &BitBtn8, &BitBtn9, &BitBtn10, &BitBtn11, &BitBtn25, &BitBtn26};
    QLineEdit** discounts[] = {&Edit94, &Edit95, &Edit96, &Edit97, &Edit98, &Edit99};
    for (int k = 0; k < LineCount; ++k) {
        const ReceiptLine& l = m_lines[k];
        QLineEdit* values[] = {l.name, l.spec, l.remark, l.unit, l.quantity, l.price, l.amount};
        for (int i = 0; i < 7; ++i)
            *fields[k][i] = values[i];
        *picks[k] = l.pick;
        // Only the first six slots have a discount member to fill.
        if (k < 6)
            *discounts[k] = l.discount;
    }
}

void EntryPage::buildFooter()
{
    Edit46 = addEdit("Edit46", QStringLiteral("合计应收金额"), 100);
    // The total is read-only on the page.
    Edit46->setReadOnly(true);
    Edit101 = addEdit("Edit101", QStringLiteral("实收金额"), 100);
    BitBtn73 = addButton("BitBtn73", QStringLiteral("全收"));
    Edit102 = addEdit("Edit102", QStringLiteral("未缴金额"), 100);

    newRow();
    ComboBox25 = addCombo("ComboBox25", QStringLiteral("收款方式"));
    ComboBox2 = addCombo("ComboBox2", QStringLiteral("收款人"));
    ComboBox3 = addCombo("ComboBox3", QStringLiteral("制单人"));

    newRow();
    BitBtn1 = addButton("BitBtn1", QStringLiteral("新增"));
    BitBtn2 = addButton("BitBtn2", QStringLiteral("打印并保存"));
    BitBtn3 = addButton("BitBtn3", QStringLiteral("仅保存"));
    BitBtn23 = addButton("BitBtn23", QStringLiteral("报表设计"));
    BitBtn4 = addButton("BitBtn4", QStringLiteral("返回"));
    finishRow();

    connect(BitBtn1, &QPushButton::clicked, this, &EntryPage::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &EntryPage::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &EntryPage::BitBtn3Click);
    connect(BitBtn23, &QPushButton::clicked, this, &EntryPage::BitBtn23Click);
    connect(BitBtn4, &QPushButton::clicked, this, &EntryPage::BitBtn4Click);
    connect(BitBtn73, &QPushButton::clicked, this, &EntryPage::BitBtn73Click);
    connect(BitBtn5, &QPushButton::clicked, this, &EntryPage::BitBtn5Click);
    void (EntryPage::*pickers[])() = {&EntryPage::BitBtn6Click, &EntryPage::BitBtn7Click, &EntryPage::BitBtn8Click,
                                      &EntryPage::BitBtn9Click, &EntryPage::BitBtn10Click, &EntryPage::BitBtn11Click};
    // Only the six shown pick buttons get a handler; BitBtn25 and BitBtn26 stay hidden and
    // unconnected.
    for (int k = 0; k < 6; ++k)
        connect(m_lines[k].pick, &QPushButton::clicked, this, pickers[k]);
}

void EntryPage::buildHidden()
{
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    // NoInsert keeps typed text out of the item list, so the list holds only 入库单 and 出库单.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("入库单"), QStringLiteral("出库单")});
    ComboBox1->setVisible(false);
    Edit60 = hiddenEdit("Edit60");
    Edit55 = hiddenEdit("Edit55");
    Edit90 = hiddenEdit("Edit90");

    // These buttons are never shown; their clicks, triggered from code, reach the handlers
    // connected below.
    auto hiddenButton = [this](const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(name), this);
        b->setObjectName(name);
        // Not auto-default, so Enter in a field does not press a hidden button.
        b->setAutoDefault(false);
        b->setVisible(false);
        return b;
    };
    comje = hiddenButton("comje");
    prt = hiddenButton("prt");
    onlysave = hiddenButton("onlysave");
    bini = hiddenButton("bini");
    connect(comje, &QPushButton::clicked, this, &EntryPage::comjeClick);
    connect(prt, &QPushButton::clicked, this, &EntryPage::prtClick);
    connect(onlysave, &QPushButton::clicked, this, &EntryPage::onlysaveClick);
    connect(bini, &QPushButton::clicked, this, &EntryPage::biniClick);

    // Shows while the date field or the button has the focus; the pick moves on to the student.
    m_dateButton = new DateButton(Edit1, BitBtn16, Edit2);
}

void EntryPage::limitMemo() {}
void EntryPage::connectReactions() {}
void EntryPage::buildNavigation() {}

void EntryPage::BitBtn1Click() {}
void EntryPage::biniClick() {}
void EntryPage::BitBtn73Click() {}
void EntryPage::BitBtn4Click() {}
void EntryPage::comjeClick() {}
void EntryPage::Edit101Change() {}
void EntryPage::BitBtn5Click() {}
void EntryPage::pickItem(int) {}
bool EntryPage::Edit101KeyPress(QKeyEvent*) { return false; }
void EntryPage::focusOrSave(QLineEdit*) {}

// Hands every event on to PageBase's filter unchanged.
bool EntryPage::eventFilter(QObject* watched, QEvent* event) { return PageBase::eventFilter(watched, event); }
