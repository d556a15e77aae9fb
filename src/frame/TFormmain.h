#pragma once
#include "widgets/NamedChild.h"
#include <QMainWindow>

class BaseDataPage;
class CardIssuePage;
class CardQueryPage;
class ClassStatsPage;
class DbGrid;
class EntryPage;
class ItemStatsPage;
class LineQueryPage;
class PaymentMethodStatsPage;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class ReceiptQueryPage;
class ReceivablesPage;
class ReconciliationPage;
class RefundPage;
class SettingsPage;
class SummaryStatsPage;

// The main window: the page control pg1 with its fourteen pages, and the frame around them.
class TFormmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormmain(QWidget* parent = nullptr);
    ~TFormmain() override;

    // The showing sequence: login, permissions, connection, new receipt, default ranges.
    // False when the program is to end (login left, or the database cannot be opened).
    bool FormShow();
    void pg1Change(int index);
    void Timer3Timer();
    // The close handler: disconnect, then the automatic backup.
    void FormClose();

    EntryPage* entryPage() const { return m_entry; }
    ReceiptQueryPage* receiptQueryPage() const { return m_receiptQuery; }
    LineQueryPage* lineQueryPage() const { return m_lineQuery; }
    SummaryStatsPage* summaryStatsPage() const { return m_summary; }
    ReceivablesPage* receivablesPage() const { return m_receivables; }
    CardIssuePage* cardIssuePage() const { return m_cardIssue; }
    CardQueryPage* cardQueryPage() const { return m_cardQuery; }
    ClassStatsPage* classStatsPage() const { return m_classStats; }
    ReconciliationPage* reconciliationPage() const { return m_reconciliation; }
    ItemStatsPage* itemStatsPage() const { return m_itemStats; }
    PaymentMethodStatsPage* paymentMethodStatsPage() const { return m_paymentStats; }
    BaseDataPage* baseDataPage() const { return m_baseData; }
    SettingsPage* settingsPage() const { return m_settings; }
    RefundPage* refundPage() const { return m_refund; }

    // The grids whose wheel turns move the current row by one, in the order they are tested.
    QList<DbGrid*> wheelGrids() const { return m_wheelGrids; }

    // Runs when the window closes, after the connection is closed (the automatic backup).
    static void (*AfterDisconnect)();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The showing sequence once the operator is in and the connection open.
    void FormShowAfterLogin();
    bool ApplicationEvents1Message(QEvent* event);
    // Brings a page to the front without its activation.
    void showByCode(QWidget* page);
    QList<DbGrid*> findWheelGrids() const;

    EntryPage* m_entry;
    ReceiptQueryPage* m_receiptQuery;
    LineQueryPage* m_lineQuery;
    SummaryStatsPage* m_summary;
    ReceivablesPage* m_receivables;
    CardIssuePage* m_cardIssue;
    CardQueryPage* m_cardQuery;
    ClassStatsPage* m_classStats;
    ReconciliationPage* m_reconciliation;
    ItemStatsPage* m_itemStats;
    PaymentMethodStatsPage* m_paymentStats;
    BaseDataPage* m_baseData;
    SettingsPage* m_settings;
    RefundPage* m_refund;
    bool m_closed = false;
    QList<DbGrid*> m_wheelGrids;

    // The permission list, one name per line.
    QPlainTextEdit* Memo2 = nullptr;
    QTabWidget* pg1 = nullptr;
    QTimer* Timer3 = nullptr;
};

extern TFormmain* Formmain;
