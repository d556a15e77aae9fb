#pragma once
#include <QWidget>

class EntryPage;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The receipt's part of the settings page: title and parent notices (GroupBox11), paper layout
// (GroupBox15). Another layout starts a new receipt on the entry page.
class ReceiptSettingsBox : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptSettingsBox(EntryPage* entry, QWidget* parent = nullptr);

    // Shows the stored title, notices and layout; runs none of the controls' click actions.
    void activate();

    void BitBtn57Click();      // "保存" beside the title
    void BitBtn71Click();      // "保存" beside the notices
    void rrbbClick(int index); // 1..4

private:
    EntryPage* m_entry;

    QLineEdit *Edit107, *Edit110, *Edit111;
    QPushButton *BitBtn57, *BitBtn71;

    QRadioButton* rrbb[4]; // rrbb1..rrbb4
};
