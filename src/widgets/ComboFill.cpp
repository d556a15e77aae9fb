#include "widgets/ComboFill.h"
#include "core/data/Tdbhouse.h"

#include <QComboBox>

void FillCombos(const QString& sql, const QString& kind, const QString& field,
                const QList<QComboBox*>& targets, const QComboBox* allFirst) {
    Query* qcx = dbhouse->qcx;
    qcx->close();
    qcx->clear();
    qcx->add(sql);
    if (!kind.isEmpty()) qcx->setParam("bz", kind);
    qcx->open();
    for (QComboBox* c : targets) {
        c->clear();
        c->setEditText(QString());
        if (c == allFirst) c->addItem(QStringLiteral("所有"));
    }
    for (qcx->first(); !qcx->eof(); qcx->next())
        for (QComboBox* c : targets)
            c->addItem(qcx->asText(field));
    qcx->close();
    // Adding to an empty list selects its first item; the text must stay as the refill left it.
    for (QComboBox* c : targets) {
        const bool all = c == allFirst;
        c->setCurrentIndex(all ? 0 : -1);
        if (!all) c->setEditText(QString());
    }
}
