#include "StatusPanels.h"

#include <QLabel>

StatusPanels::StatusPanels(const QString& name, const QStringList& panels, QWidget* parent)
    : QStatusBar(parent) {
    setObjectName(name);
    setSizeGripEnabled(false);
    for (const QString& text : panels) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("%1_%2").arg(name).arg(m_panels.size()));
        label->setMinimumWidth(90);
        label->setFrameShape(QFrame::StyledPanel);
        addWidget(label);
        m_panels.append(label);
    }
}

void StatusPanels::setPanel(int index, const QString& text) {
    if (index >= 0 && index < m_panels.size()) m_panels[index]->setText(text);
}

QString StatusPanels::panel(int index) const {
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}
