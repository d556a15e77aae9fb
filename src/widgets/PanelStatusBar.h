#pragma once
#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar of fixed text panels, counted from 0; query pages alternate a caption and a value.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    PanelStatusBar(const QString& name, const QStringList& panels, QWidget* parent = nullptr);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

private:
    QList<QLabel*> m_panels;
};
