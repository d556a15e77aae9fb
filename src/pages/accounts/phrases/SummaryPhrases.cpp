#include "pages/accounts/phrases/SummaryPhrases.h"
#include "core/Ui.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/phrases/TFormdczyxx.h"

#include <QLineEdit>

void SummaryPhraseLookup(QLineEdit* Edit8, QWidget* owner) {
    Query* qzy = dbhouse->qzy;
    OpenQuery(qzy, "select * from x_zyb where zymc like :zymc order by zymc ",
              {{"zymc", Edit8->text() + "%"}});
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
    const bool stored =
        CountOnQcx("select count(*) as expr1001 from x_zyb where zymc= :zymc ", {{"zymc", phrase}}) != 0;
    dbhouse->qcx->close();
    if (!stored) ExecQuery(dbhouse->qin, "insert into x_zyb(zymc) values(:zymc)", {{"zymc", phrase}});
}
