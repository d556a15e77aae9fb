/*
 * A modal picker over the shared query dbhouse->qzy. The grid shows whatever qzy holds when the
 * dialog opens. "查询" reopens qzy with a contains-search. "删除" deletes the row at the cursor and
 * reopens the query. "选择", a double click or Enter closes the dialog with Yes and leaves qzy's
 * cursor on the chosen phrase for the caller to read. The global Formdczyxx points at the dialog
 * while it exists.
 */
#include "pages/accounts/phrases/TFormdczyxx.h"
#include "core/data/ListedRows.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "widgets/DbGrid.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

// Set by the constructor. The destructor clears it only if it still points at that dialog, and the
// globals reset also clears it.
TFormdczyxx* Formdczyxx = nullptr;
static const GlobalsReset resetFormdczyxx([] { Formdczyxx = nullptr; });

namespace {
// The lookup uses the same statement, so a search here lists phrases in the same order by name.
const QString PhraseSql = QStringLiteral("select * from x_zyb where zymc like :zymc order by zymc ");
}

TFormdczyxx::TFormdczyxx(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("Formdczyxx");
    setWindowTitle(QStringLiteral("摘要信息查询"));
    resize(420, 420);
    Formdczyxx = this;

    auto* box = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("摘要名称"), box));
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName("Edit1");
    row->addWidget(Edit1, 1);
    spSkinButton1 = dialogButton("spSkinButton1", QStringLiteral("查询"), box);
    row->addWidget(spSkinButton1);

    DBGrid1 = new DbGrid("DBGrid1", this);
    DBGrid1->setQuery(dbhouse->qzy);
    DBGrid1->setColumns({{"zymc", QStringLiteral("摘要名称")}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Key presses arrive at the grid and mouse double clicks at its viewport, so both need the
    // filter to reach eventFilter.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = dialogButton("BitBtn1", QStringLiteral("选择"), this);
    BitBtn3 = dialogButton("BitBtn3", QStringLiteral("删除"), this);
    BitBtn2 = dialogButton("BitBtn2", QStringLiteral("返回"), this);
    buttons->addStretch(1);
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn2})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    onClicked(spSkinButton1, this, &TFormdczyxx::spSkinButton1Click);
    // The caller checks the Yes and No result codes. Choosing does not read qzy here; the caller
    // reads it at the cursor.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(No); });
    onClicked(BitBtn3, this, &TFormdczyxx::BitBtn3Click);
}

TFormdczyxx::~TFormdczyxx() {
    if (Formdczyxx == this) Formdczyxx = nullptr;
}

void TFormdczyxx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is centred on its screen's available area each time it is shown, before the focus
    // moves to the list.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormdczyxx::FormShow() {
    DBGrid1->setFocus();
}

void TFormdczyxx::spSkinButton1Click() {
    // The text is wrapped in % on both sides, so an empty field lists every phrase. The lookup
    // wraps it at the end only.
    OpenQuery(dbhouse->qzy, PhraseSql, {{"zymc", "%" + Edit1->text() + "%"}});
}

void TFormdczyxx::BitBtn3Click() {
    Query* qzy = dbhouse->qzy;
    // There is nothing to delete when the list is empty or the cursor is past the last row.
    if (qzy->isEmpty() || qzy->eof()) return;
    const qint64 iid = qzy->asInt("iid");
    // iid is read before the write, because the query is reopened afterwards. The delete runs
    // through WriteListedRows with the current row as listed, keyed by iid.
    WriteListedRows(ListedRows::currentRow(qzy, "x_zyb", "iid"), [iid] {
        ExecQuery(dbhouse->qup, "delete from x_zyb where iid= :iid ", {{"iid", iid}});
    });
    // Same statement and search again; the cursor goes back to the first row.
    qzy->close();
    qzy->open();
}

void TFormdczyxx::DBGrid1DblClick() {
    // On an empty list this does nothing, so a double click or Enter never chooses a missing row.
    if (!dbhouse->qzy->isEmpty()) BitBtn1->click();
}

bool TFormdczyxx::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        DBGrid1DblClick();
        // Returning true consumes the event, so the grid's own double click or Enter handling does
        // not run.
        return true;
    }
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGrid1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
