/*
 * Builds one framed label per panel text, in order, and keeps them in a list indexed from 0. The
 * text accessors go through that list.
 */
#include "widgets/PanelStatusBar.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(const QString& name, const QStringList& panels, QWidget* parent)
    : QStatusBar(parent) {
    setObjectName(name);
    setSizeGripEnabled(false);
    for (const QString& text : panels) {
        auto* label = new QLabel(text, this);
        // For a bar named bar, the labels are named bar_0, bar_1, and so on.
        label->setObjectName(name + "_" + QString::number(m_panels.size()));
        label->setMinimumWidth(100);
        label->setFrameShape(QFrame::StyledPanel);
        addWidget(label);
        m_panels.append(label);
    }
}

QString PanelStatusBar::panelText(int panel) const {
    // value() yields null for an index out of range, so a bad index gives an empty string and
    // setPanelText ignores it.
    return m_panels.value(panel) ? m_panels[panel]->text() : QString();
}

void PanelStatusBar::setPanelText(int panel, const QString& text) {
    if (QLabel* label = m_panels.value(panel)) label->setText(text);
}
