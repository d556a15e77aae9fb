#pragma once
#include <QStatusBar>

class QLabel;

// A status bar of fixed text panels, counted from 0, as the pages show their totals:
// captions in the even panels, figures in the odd ones.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    StatusPanels(const QString& name, const QStringList& panels, QWidget* parent = nullptr);
    void setPanel(int index, const QString& text);
    QString panel(int index) const;
    int panelCount() const { return int(m_panels.size()); }

private:
    QList<QLabel*> m_panels;
};
