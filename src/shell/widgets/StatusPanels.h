#pragma once
#include <QStatusBar>
#include <QStringList>

class QLabel;

// A status bar of fixed panels side by side, as the query pages show a caption beside each figure.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    // One panel per text, in order, each showing its text at first.
    StatusPanels(const QString& name, const QStringList& texts, QWidget* parent = nullptr);

    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    int panelCount() const { return int(m_panels.size()); }

private:
    QList<QLabel*> m_panels;
};
