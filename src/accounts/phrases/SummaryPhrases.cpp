#include "SummaryPhrases.h"
#include "TFormdczyxx.h"
#include "Tdbhouse.h"
#include "Ui.h"

#include <QLineEdit>

void SummaryPhraseLookup(QLineEdit* Edit8, QWidget* owner) {
    Query* qzy = dbhouse->qzy;
    qzy->close();
    qzy->clear();
    qzy->add("select * from x_zyb where zymc like :zymc order by zymc ");
    qzy->setParam("zymc", Edit8->text() + "%");
    qzy->open();
    // No match or one: qzy stays open, as the picker would leave it.
    if (qzy->recordCount() == 0) return;
    if (qzy->recordCount() == 1) {
        Edit8->setText(qzy->asText("zymc"));
        return;
    }
    struct Closer {
        Query* q;
        ~Closer() { q->close(); }
    } closer{qzy};
    TFormdczyxx picker(owner);
    if (Ui::execDialog(&picker) != TFormdczyxx::Yes) return;
    // "选择" on an empty list (a search without result, everything deleted) empties the field.
    Edit8->setText(qzy->isEmpty() || qzy->eof() ? QString() : qzy->asText("zymc"));
}

void RememberSummaryPhrase(const QString& phrase) {
    if (phrase.isEmpty()) return;
    Query* qcx = dbhouse->qcx;
    qcx->close();
    qcx->clear();
    qcx->add("select count(*) as expr1001 from x_zyb where zymc= :zymc ");
    qcx->setParam("zymc", phrase);
    qcx->open();
    const bool stored = qcx->asInt("expr1001") != 0;
    qcx->close();
    if (stored) return;
    Query* qin = dbhouse->qin;
    qin->close();
    qin->clear();
    qin->add("insert into x_zyb(zymc) values(:zymc)");
    qin->setParam("zymc", phrase);
    qin->execSql();
}
