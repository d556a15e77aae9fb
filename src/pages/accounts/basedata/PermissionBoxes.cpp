/*
 * Gives each fixed permission token its own check box and converts ticks to and from a stored
 * string. text() appends every ticked token followed by '|', so ticking 所有 and 审核 gives "所有|审核|".
 * setText splits on '|' and ticks exactly the boxes whose token appears.
 */
#include "pages/accounts/basedata/PermissionBoxes.h"
#include "core/text/StringList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

const QStringList& PermissionBoxes::Tokens() {
    // The token order sets the box order, the names cqx1 to cqx7, and the order of the tokens in
    // text().
    static const QStringList tokens = {QStringLiteral("所有"),        QStringLiteral("单据录入保存"),
                                       QStringLiteral("修改删除"),    QStringLiteral("审核"),
                                       QStringLiteral("应收款"),      QStringLiteral("明细汇总及导出"),
                                       QStringLiteral("基础数据管理")};
    return tokens;
}

PermissionBoxes::PermissionBoxes(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < Tokens().size(); ++i) {
        auto* box = new QCheckBox(Tokens().at(i), group);
        box->setObjectName(QStringLiteral("cqx%1").arg(i + 1));
        // There are two boxes per row: i = 6 goes to row 3, column 0.
        grid->addWidget(box, i / 2, i % 2);
        m_boxes.append(box);
    }
}

QString PermissionBoxes::text() const {
    QString text;
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->isChecked()) text += Tokens().at(i) + '|';
    return text;
}

void PermissionBoxes::setText(const QString& text) {
    const QStringList pieces = SplitToStringList(text, '|');
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(pieces.contains(Tokens().at(i)));
}

bool PermissionBoxes::anyTicked() const {
    for (const QCheckBox* box : m_boxes)
        if (box->isChecked()) return true;
    return false;
}

void PermissionBoxes::untickAll() {
    for (QCheckBox* box : m_boxes)
        box->setChecked(false);
}
