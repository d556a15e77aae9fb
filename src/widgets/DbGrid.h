#pragma once
#include "core/data/Query.h"
#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

// One column of a grid: the query field it shows (empty for the row-number column "序号").
// A width of 0 fits the column to its title and the first screen of rows each time the query
// opens; a width above 0 is kept.
struct GridColumn {
    QString field;
    QString title;
    bool visible = true;
    int width = 0;
};

// Shows a named query's current result through the grid's columns. Rows are read from the query
// as the grid scrolls to them (canFetchMore/fetchMore); rows the query reads for anyone else
// (a loop, a search, an export) appear in the grid as they arrive.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    void setQuery(Query* query);
    Query* query() const { return m_query; }
    // Empty: every field of the result, titled with its name.
    void setColumns(const QList<GridColumn>& columns);
    // Columns as shown, the row-number column first when it is on.
    QList<GridColumn> columns() const { return m_shown; }
    void setRowNumbers(bool on, int width = 40);
    bool rowNumbers() const { return m_rowNumbers; }
    // Fields that hold amounts: shown to the cent (Numbers::formatAmount), as sums of many amounts
    // carry binary rests ("31474.8200000001").
    void setAmountFields(const QStringList& fields);

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void refresh();
    // Takes in the rows the query has read since the grid last looked.
    void addFetchedRows();
    // Works out the shown columns and their fields once per reset, not per painted cell.
    void rebuild();
    QPointer<Query> m_query;
    QList<GridColumn> m_columns;
    bool m_rowNumbers = false;
    int m_rowNumberWidth = 40;
    QList<GridColumn> m_shown;
    QVector<int> m_fieldIndex; // per shown column; -1 for the row-number column
    QStringList m_amountFields;
    QVector<bool> m_amount; // per shown column
    int m_rows = 0;         // rows the views have been told of
};

// Paints the 1-based position of the row's record at the top-left of the "序号" cell.
class RowNumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// A grid bound to a named query: its current row follows the grid's.
class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(const QString& name, QWidget* parent = nullptr);
    void setQuery(Query* query);
    Query* query() const { return m_model->query(); }
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const { return m_model->columns(); }
    // The first column "序号" carries row numbers painted by RowNumberDelegate.
    void setRowNumbers(bool on, int width = 40);
    bool hasRowNumbers() const { return m_model->rowNumbers(); }
    void setAmountFields(const QStringList& fields) { m_model->setAmountFields(fields); }
    GridModel* gridModel() const { return m_model; }

protected:
    // Ctrl+End goes to the list's last row, reading in the rows not yet shown.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void applyColumns();
    // Widths from the rows already read, never reading more: a list may hold 100,000 rows.
    void fitColumns();
    int firstScreenRows() const;
    int textWidth(const QFontMetrics& metrics, const QString& text);
    GridModel* m_model;
    // Widths of the texts measured in the grid's font: a list opened again shows mostly the same
    // texts, and measuring a text costs more than reading its row.
    QHash<QString, int> m_textWidths;
    QFont m_measuredFont;
};
