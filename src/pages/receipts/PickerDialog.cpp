/*
 * Builds a modal list dialog: a filter row with "选择", "取消" and "查询" buttons above a grid on the
 * caller's query. Each change of the filter text reruns the query with that text as a prefix.
 * Choosing needs an open query with at least one row and ends the dialog with Yes; cancelling ends
 * it with No. Besides the grid and its viewport, the dialog filters every application event while
 * it lives, to turn wheel turns into arrow keys, and the destructor removes that filter.
 */
#include "pages/receipts/PickerDialog.h"
#include "core/Ui.h"
#include "core/data/Query.h"
#include "widgets/FeebookApplication.h"
#include "widgets/GuardedSlot.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

PickerDialog::PickerDialog(const Setup& setup, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_setup(setup) {
    setObjectName(setup.name);
    setWindowTitle(setup.caption);
    resize(setup.size);

    auto* box = new QGroupBox(this);
    auto* row = new QHBoxLayout;
    // Each button is added to the row as it is made, so the order of the calls below sets the
    // layout: choose, cancel, prompt, filter field, query.
    auto button = [this, row](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // No default button: Enter in the filter field chooses nothing.
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
        return b;
    };
    BitBtn2 = button("BitBtn2", QStringLiteral("选择"));
    BitBtn3 = button("BitBtn3", QStringLiteral("取消"));
    Label1 = new QLabel(setup.prompt, this);
    Label1->setObjectName("Label1");
    row->addWidget(Label1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    row->addWidget(Edit1, 1);
    BitBtn1 = button("BitBtn1", QStringLiteral("查询"));
    Label2 = new QLabel(QStringLiteral("提示：可以用键盘上的上、下方向键选择记录，选择好后直接回车！"), this);
    Label2->setObjectName("Label2");
    Label2->setStyleSheet(QStringLiteral("color: red;"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(row);
    boxLayout->addWidget(Label2);

    DBGrid1 = new DbGrid("DBGrid1", this);
    DBGrid1->setQuery(setup.query);
    DBGrid1->setRowNumbers(true, 50);
    DBGrid1->setColumns(setup.columns);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(DBGrid1, 1);

    onClicked(BitBtn1, this, &PickerDialog::BitBtn1Click);
    onClicked(BitBtn2, this, &PickerDialog::BitBtn2Click);
    // No is what run reads as false.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(No); });
    connect(Edit1, &QLineEdit::textChanged, this, &PickerDialog::Edit1Change);
    guardedConnect(DBGrid1, &QAbstractItemView::doubleClicked, this, &PickerDialog::BitBtn2Click);
    // The wheel moves the grid's current row by one, whatever the grid would scroll.
    qApp->installEventFilter(this);
}

PickerDialog::~PickerDialog() {
    // The constructor's application-wide filter must go with the dialog, or later events would
    // still be sent to a destroyed object.
    qApp->removeEventFilter(this);
}

bool PickerDialog::run() {
    return Ui::execDialog(this) == Yes;
}

void PickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on its screen's free area once shown; FormShow then focuses the grid, so arrow keys,
    // wheel and Enter act on rows at once.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void PickerDialog::FormShow() {
    DBGrid1->setFocus();
}

void PickerDialog::Edit1Change() {
    // A failed filter leaves the list empty until the next change; the dialog stays open.
    FeebookApplication::guarded([this] { BitBtn1Click(); });
}

// Every name in params gets the same value: a filter of "wa" binds each to "wa%", and an empty
// filter binds "%", which matches every non-NULL value.
void PickerDialog::BitBtn1Click() {
    Query* q = m_setup.query;
    q->close();
    q->clear();
    q->add(m_setup.sql);
    for (const QString& p : m_setup.params)
        q->setParam(p, Edit1->text() + "%");
    q->open();
}

void PickerDialog::BitBtn2Click() {
    // With the query closed or empty, choosing does nothing and the dialog stays open; the caller
    // then reads its choice as the query's current row.
    if (m_setup.query->active() && m_setup.query->recordCount() > 0) done(Yes);
}

void PickerDialog::keyPressEvent(QKeyEvent* event) {
    // Neither Escape nor Enter closes the dialog; only its buttons and the grid do.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the whole application, so wheel events from any widget arrive here;
    // ApplicationEvents1Message decides whether one is swallowed.
    if (event->type() == QEvent::Wheel) return ApplicationEvents1Message(event);
    // A double click anywhere on the grid chooses, also below the last row; on a row the
    // grid's own signal does it.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !DBGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
        BitBtn2Click();
        return true;
    }
    // Enter on the grid chooses here, since the dialog's keyPressEvent swallows it.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PickerDialog::ApplicationEvents1Message(QEvent* event) {
    // Without grid focus the wheel event goes on as usual; with it, a positive vertical delta
    // sends Up and any other sends Down, one row per event, and the event is consumed so the grid
    // never scrolls.
    if (!DBGrid1->hasFocus()) return false;
    const int key = static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(DBGrid1, &press);
    return true;
}
