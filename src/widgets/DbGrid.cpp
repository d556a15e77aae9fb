/*
 * GridModel presents a Query's rows as a table that grows lazily. rebuild works out the shown
 * columns, field indexes and amount flags once per reset. The query's opened and closed signals
 * reset the model, and rowsFetched appends rows without a reset. DbGrid is a QTableView over its
 * own GridModel. After each model reset it reapplies fixed widths, fits the automatic widths from
 * the first screen of rows and selects the first row. The grid's current row and the query's
 * current row follow each other in both directions.
 */
#include "widgets/DbGrid.h"
#include "core/data/Query.h"
#include "core/text/Numbers.h"
#include "widgets/GuardedSlot.h"
#include "widgets/WaitCursor.h"

#include <QHeaderView>
#include <QPainter>
#include <QScreen>

namespace {
// A long remark would push the other columns out of sight: past this width it shows elided,
// and the user widens the column when he needs the whole text.
constexpr int MaxFittedWidth = 400;
// Texts whose widths a grid remembers before it starts again.
constexpr int RememberedWidths = 4096;
} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setQuery(Query* query) {
    beginResetModel();
    // A replaced query's signals must no longer reset or grow this model.
    if (m_query) disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (m_query) {
        // Opening or closing the query changes fields and row count at once, so both signals reset
        // the model.
        connect(m_query, &Query::opened, this, &GridModel::refresh);
        connect(m_query, &Query::closed, this, &GridModel::refresh);
        connect(m_query, &Query::rowsFetched, this, &GridModel::addFetchedRows);
    }
    rebuild();
    endResetModel();
}

void GridModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    m_columns = columns;
    rebuild();
    endResetModel();
}

void GridModel::setRowNumbers(bool on, int width) {
    beginResetModel();
    m_rowNumbers = on;
    m_rowNumberWidth = width;
    rebuild();
    endResetModel();
}

void GridModel::setAmountFields(const QStringList& fields) {
    beginResetModel();
    m_amountFields = fields;
    rebuild();
    endResetModel();
}

void GridModel::rebuild() {
    m_shown.clear();
    // The row-number column has an empty field, so its field index becomes -1 and data() returns
    // nothing for it; RowNumberDelegate paints the number instead.
    if (m_rowNumbers) m_shown.append({QString(), QStringLiteral("序号"), true, m_rowNumberWidth});
    // Explicit columns win. With no columns set and a query present, every field of the result
    // becomes a column. With no query, m_columns is taken as it stands, even when empty.
    if (!m_columns.isEmpty() || !m_query) {
        m_shown += m_columns;
    } else {
        for (const QString& f : m_query->fieldNames())
            m_shown.append({f, f});
    }
    m_fieldIndex.clear();
    m_amount.clear();
    for (const GridColumn& c : m_shown) {
        // Columns without a field, or a model without a query, map to -1.
        m_fieldIndex.append(c.field.isEmpty() || !m_query ? -1 : m_query->fieldIndex(c.field));
        m_amount.append(!c.field.isEmpty() && m_amountFields.contains(c.field, Qt::CaseInsensitive));
    }
    // A closed query shows no rows. An open one shows only the rows already fetched, so a reset
    // never reads further.
    m_rows = m_query && m_query->active() ? m_query->fetchedCount() : 0;
}

void GridModel::addFetchedRows() {
    if (!m_query || !m_query->active()) return;
    const int fetched = m_query->fetchedCount();
    // For example, with m_rows at 50 and 80 fetched, rows 50 to 79 are announced. With nothing
    // new, no signal is sent.
    if (fetched <= m_rows) return;
    beginInsertRows({}, m_rows, fetched - 1);
    m_rows = fetched;
    endInsertRows();
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    if (parent.isValid() || !m_query || !m_query->active()) return false;
    // There is more to show while the query can still read, or when it holds rows, read for
    // another caller, that the views have not been told of.
    return m_query->canFetchMore() || m_rows < m_query->fetchedCount();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_query || !m_query->active()) return;
    // Rows another reader has already fetched are announced first, without touching the database.
    if (m_rows < m_query->fetchedCount()) {
        addFetchedRows();
        return;
    }
    // Called by the view while it scrolls: an error is shown here rather than thrown through it.
    FeebookApplication::guarded([this] { m_query->fetchMore(); });
}

void GridModel::refresh() {
    beginResetModel();
    rebuild();
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_query || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    // value() with a default of -1 also covers a column index past the list.
    const int field = m_fieldIndex.value(index.column(), -1);
    if (field < 0) return {};
    // In an amount column only numeric cells go through formatAmount; any other cell falls back to
    // its plain text.
    if (m_amount.at(index.column())) {
        const RowStore::Cell cell = m_query->cellAt(index.row(), field);
        if (cell.kind == RowStore::Cell::Number) return Numbers::formatAmount(cell.number);
    }
    return m_query->textAt(index.row(), field);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row numbers in the vertical header are 1-based; DbGrid hides that header.
    if (orientation == Qt::Vertical) return section + 1;
    return section < m_shown.size() ? QVariant(m_shown.at(section).title) : QVariant();
}

void RowNumberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // The base paint draws the background and the selection first, and the number is drawn over
    // them.
    if (!index.isValid() || index.column() != 0 || index.row() < 0) return;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      QString::number(index.row() + 1));
    painter->restore();
}

DbGrid::DbGrid(const QString& name, QWidget* parent) : QTableView(parent), m_model(new GridModel(this)) {
    setObjectName(name);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(22);
    // After each reset (open, close, column change) hidden flags and fixed widths are set again
    // and automatic widths refitted.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        fitColumns();
        // Setting the current index emits currentRowChanged, which seeks the query to row 0.
        if (query() && !query()->isEmpty()) setCurrentIndex(m_model->index(0, 0));
    });
    // The user's row becomes the query's current row, and whoever follows that row (a page's
    // details, say) reads the database right here, inside the view's signal.
    guardedConnect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex& current) {
                       // Model rows and query rows match one to one, so the view row goes straight
                       // to seek.
                       if (query() && current.isValid()) query()->seek(current.row());
                   });
}

QModelIndex DbGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The view knows only the rows read so far; the last row of the list lies beyond them.
    if (action == MoveEnd && (modifiers & Qt::ControlModifier) && m_model->canFetchMore({})) {
        WaitCursor wait;
        while (m_model->canFetchMore({})) {
            const int shown = m_model->rowCount();
            m_model->fetchMore({});
            // fetchMore reports errors through guarded instead of throwing, and canFetchMore can
            // stay true, so an unchanged count is the only way out of the loop.
            if (m_model->rowCount() == shown) break; // an error met reading ends it where it is
        }
    }
    // With the rows now announced, the base class's Ctrl+End lands on the last row read.
    return QTableView::moveCursor(action, modifiers);
}

void DbGrid::setQuery(Query* query) {
    m_model->setQuery(query);
    if (query)
        connect(query, &Query::currentChanged, this, [this](int row) {
            // Rows the view has not been told of are ignored. The column is kept, or 0 when there
            // is no current cell. The row check stops a seek that came from the grid itself from
            // setting the index again.
            if (row < m_model->rowCount() && currentIndex().row() != row)
                setCurrentIndex(m_model->index(row, qMax(0, currentIndex().column())));
        });
}

void DbGrid::setColumns(const QList<GridColumn>& columns) {
    m_model->setColumns(columns);
    applyColumns();
}

void DbGrid::setRowNumbers(bool on, int width) {
    m_model->setRowNumbers(on, width);
    // The delegate's parent is the grid; nullptr removes column 0's delegate.
    setItemDelegateForColumn(0, on ? new RowNumberDelegate(this) : nullptr);
    applyColumns();
}

void DbGrid::applyColumns() {
    const QList<GridColumn> cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        setColumnHidden(i, !cols[i].visible);
        // A width of 0 leaves the column to fitColumns.
        if (cols[i].width > 0) setColumnWidth(i, cols[i].width);
    }
}

int DbGrid::firstScreenRows() const {
    // A grid not laid out yet (its page never shown) measures a screen's height of rows.
    const int height = isVisible() ? viewport()->height() : screen()->availableGeometry().height();
    // For example, a height of 600 with 22-pixel rows gives 600/22 = 27, plus 1 for the partly
    // visible last row: 28. qMax guards against division by zero.
    return height / qMax(1, verticalHeader()->defaultSectionSize()) + 1;
}

int DbGrid::textWidth(const QFontMetrics& metrics, const QString& text) {
    const auto known = m_textWidths.constFind(text);
    if (known != m_textWidths.constEnd()) return *known;
    // At 4096 entries the whole cache is dropped rather than single entries evicted, which bounds
    // its memory.
    if (m_textWidths.size() >= RememberedWidths) m_textWidths.clear();
    const int width = metrics.horizontalAdvance(text);
    m_textWidths.insert(text, width);
    return width;
}

void DbGrid::fitColumns() {
    const QList<GridColumn> cols = m_model->columns();
    const int rows = qMin(m_model->rowCount(), firstScreenRows());
    // Cached widths hold only for the font they were measured in.
    if (font() != m_measuredFont) {
        m_textWidths.clear();
        m_measuredFont = font();
    }
    const QFontMetrics metrics(m_measuredFont);
    // Adds one pixel for the grid line between cells when the grid is shown.
    const int gridLine = showGrid() ? 1 : 0;
    for (int c = 0; c < cols.size(); ++c) {
        // Fixed widths and hidden columns are left alone.
        if (cols[c].width > 0 || !cols[c].visible) continue;
        // The widest text measured alone; the delegate adds its margins to that one cell only,
        // which keeps a query of many columns quick.
        int widest = -1, widestText = -1;
        for (int r = 0; r < rows; ++r) {
            const int w = textWidth(metrics, m_model->data(m_model->index(r, c), Qt::DisplayRole).toString());
            // The strict comparison keeps the first row among equally wide texts.
            if (w > widestText) {
                widestText = w;
                widest = r;
            }
        }
        // Starts from the header's hint so the title fits. For example, a header of 60 and a
        // widest cell hint of 250 give 251 with the grid line, capped at 400.
        int width = horizontalHeader()->sectionSizeHint(c);
        if (widest >= 0) width = qMax(width, sizeHintForIndex(m_model->index(widest, c)).width() + gridLine);
        setColumnWidth(c, qMin(width, MaxFittedWidth));
    }
}
