/*
 * Creates one framed label per text, each at least 80 pixels wide, and keeps them in list order,
 * so panel numbers count from 0 as the texts were given. setPanelText and panelText reach a panel
 * through QList::at, so the number must lie within 0 to panelCount() - 1.
 */
#include "StatusPanels.h"

#include <QLabel>

StatusPanels::StatusPanels(const QString& name, const QStringList& texts, QWidget* parent)
    : QStatusBar(parent) {
    setObjectName(name);
    setSizeGripEnabled(false);
    for (const QString& text : texts) {
        auto* panel = new QLabel(text, this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(80);
        addWidget(panel);
        m_panels.append(panel);
    }
}

void StatusPanels::setPanelText(int panel, const QString& text) {
    m_panels.at(panel)->setText(text);
}

QString StatusPanels::panelText(int panel) const {
    return m_panels.at(panel)->text();
}
