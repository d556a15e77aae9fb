/*
 * Builds a page's controls row by row. Each add helper opens a row if none is pending, creates a
 * named control owned by the page and appends it to that row. A row goes into the open group box's
 * layout if there is one, and otherwise into the page's column. finishRow closes a row, and grids
 * and groups close the pending row first. Pages also register their combo lists by kind, and
 * listsOf collects them across a window so a refill reaches every list of that kind.
 */
#include "widgets/PageBase.h"
#include "widgets/DbGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

PageBase::PageBase(const QString& name, QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    setObjectName(name);
}

void PageBase::setRecentDays(QLineEdit* from, QLineEdit* to, int daysBack) {
    const QDate today = QDate::currentDate();
    // With daysBack 30 the start field shows the date 30 days before today; with 0 both fields
    // show today.
    from->setText(today.addDays(-daysBack).toString("yyyy-MM-dd"));
    to->setText(today.toString("yyyy-MM-dd"));
}

void PageBase::registerList(ListKind kind, QComboBox* list, bool allFirst) {
    m_lists.append({kind, list, allFirst});
}

PageBase::KindLists PageBase::listsOf(const QWidget* window, ListKind kind) {
    // A page on its own is its own window.
    QList<const PageBase*> pages;
    if (auto* page = qobject_cast<const PageBase*>(window)) pages.append(page);
    for (const PageBase* page : window->findChildren<PageBase*>())
        pages.append(page);
    KindLists found;
    for (const PageBase* page : pages)
        for (const RegisteredList& r : page->m_lists) {
            if (r.kind != kind) continue;
            found.lists.append(r.list);
            // When several lists of one kind are marked allFirst, the last one found is kept.
            if (r.allFirst) found.allFirst = r.list;
        }
    if (found.lists.isEmpty())
        throw std::logic_error("no page of the window registered a list of kind " +
                               std::to_string(static_cast<int>(kind)));
    return found;
}

QHBoxLayout* PageBase::newRow() {
    finishRow();
    m_row = new QHBoxLayout;
    (m_group ? m_group : m_layout)->addLayout(m_row);
    return m_row;
}

void PageBase::finishRow() {
    // The trailing stretch takes the spare width, keeping the row's controls packed at the left;
    // with no open row it does nothing.
    if (m_row) m_row->addStretch(1);
    m_row = nullptr;
}

QLineEdit* PageBase::addEdit(const QString& name, const QString& label, int width) {
    // A row is opened only when none is pending, so successive add calls share one row until
    // newRow or finishRow.
    if (!m_row) newRow();
    if (!label.isEmpty()) m_row->addWidget(new QLabel(label, this));
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMinimumWidth(width);
    m_row->addWidget(e);
    return e;
}

QLineEdit* PageBase::addDateEdit(const QString& name, const QString& label) {
    return addEdit(name, label, 90);
}

QComboBox* PageBase::addCombo(const QString& name, const QString& label, int width) {
    if (!m_row) newRow();
    if (!label.isEmpty()) m_row->addWidget(new QLabel(label, this));
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    // Editable so the user can type into the list; NoInsert keeps typed text out of the items.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(width);
    m_row->addWidget(c);
    return c;
}

QPushButton* PageBase::addButton(const QString& name, const QString& caption) {
    if (!m_row) newRow();
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Off here too, so Enter in a field presses this button only if it is made the default.
    b->setAutoDefault(false);
    m_row->addWidget(b);
    return b;
}

QCheckBox* PageBase::addCheck(const QString& name, const QString& caption) {
    if (!m_row) newRow();
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(name);
    m_row->addWidget(c);
    return c;
}

QRadioButton* PageBase::addRadio(const QString& name, const QString& caption) {
    if (!m_row) newRow();
    auto* r = new QRadioButton(caption, this);
    r->setObjectName(name);
    m_row->addWidget(r);
    return r;
}

QLabel* PageBase::addLabel(const QString& name, const QString& text) {
    if (!m_row) newRow();
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    m_row->addWidget(l);
    return l;
}

DbGrid* PageBase::addGrid(const QString& name, Query* query, bool rowNumbers, int stretch) {
    // A grid ends the pending row, so controls added after it start a new row below it.
    finishRow();
    auto* g = new DbGrid(name, this);
    g->setQuery(query);
    g->setRowNumbers(rowNumbers);
    (m_group ? m_group : m_layout)->addWidget(g, stretch);
    return g;
}

QGroupBox* PageBase::beginGroup(const QString& title, int stretch) {
    // Groups do not nest: a new one first closes the open group and its row.
    endGroup();
    auto* box = new QGroupBox(title, this);
    // The box always goes into the page's column, never into an earlier group.
    m_layout->addWidget(box, stretch);
    m_group = new QVBoxLayout(box);
    return box;
}

void PageBase::endGroup() {
    finishRow();
    // Rows and grids added from now on go back into the page's own layout.
    m_group = nullptr;
}
