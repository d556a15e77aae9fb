#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGroupBox;

// The permission boxes cqx1 to cqx7 of a group; each box's caption is the permission it grants.
class PermissionBoxes {
public:
    // The permissions in their fixed order: "所有" passes every gate.
    static const QStringList& Tokens();

    // Creates the seven boxes in the group.
    explicit PermissionBoxes(QGroupBox* group);

    // The ticked boxes' permissions in the fixed order, whatever order they were ticked in, each
    // followed by "|" (the text the login loads).
    QString text() const;
    // Ticks exactly the boxes whose permission is a piece of the text split at "|".
    void setText(const QString& text);
    bool anyTicked() const;
    void untickAll();
    QCheckBox* box(int index) const { return m_boxes.at(index); }

private:
    QList<QCheckBox*> m_boxes;
};
