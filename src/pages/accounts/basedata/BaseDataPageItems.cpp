// The fee-item group of the base-data page.
#include "core/Ui.h"
#include "core/data/ListedRows.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "core/text/Pinyin.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/TFormxgnr.h"
#include "pages/accounts/statistics/ItemStatsPage.h"
#include "pages/login/Permissions.h"
#include "widgets/ComboFill.h"
#include "widgets/DbGrid.h"
#include "widgets/GridExport.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// Save and delete reopen qcp with this statement, so the grid lists every fee item in iid order.
const QString AllItems = QStringLiteral("select * from x_spb order by iid ");
}

void BaseDataPage::refillItemBox() {
    // A page built without a statistics page has no fee-item box to keep in step.
    if (!m_itemStats) return;
    m_itemStats->refillItems();
}

void BaseDataPage::BitBtn21Click() {
    CheckPermission(QStringLiteral("基础数据管理"));
    // The price edit gets "0" written into it, so the user sees the stored default.
    if (Edit52->text().isEmpty()) Ui::refuse(QStringLiteral("科目不能为空！"));
    if (Edit53->text().isEmpty()) Edit53->setText(QStringLiteral("0"));
    const qint64 same =
        CountOnQcx("select count(*) as expr1001 from x_spb where gg= :gg    ", {{"gg", Edit52->text()}});
    // qcx is closed before the duplicate check acts on the count, so it is left closed in both
    // outcomes.
    dbhouse->qcx->close();
    if (same != 0) Ui::refuse(QStringLiteral("存在相同的记录，不能再保存！"));
    const double price = Numbers::toFloat(Edit53->text());
    // Only the name, its initials and the price carry data; xh, pm and dw are written as empty
    // strings.
    ExecQuery(dbhouse->qin, "insert into x_spb(gg,xh,pm,dw,pyzjh,dj) values(:gg,:xh,:pm,:dw,:pyzjh,:dj)",
              {{"gg", Edit52->text()},
               {"xh", QString()},
               {"pm", QString()},
               {"dw", QString()},
               {"pyzjh", PinyinInitials(Edit52->text(), PinyinNameKind::Item)},
               {"dj", price}});
    // The box is refilled first, then the grid is reopened; delete does these two steps the other
    // way round.
    refillItemBox();
    OpenQuery(dbhouse->qcp, AllItems);
}

void BaseDataPage::BitBtn22Click() {
    CheckPermission(QStringLiteral("基础数据管理"));
    Query* qcp = dbhouse->qcp;
    // Nothing happens on an empty list or when the cursor is past the last row.
    if (qcp->isEmpty() || qcp->eof()) return;
    const qint64 iid = qcp->asInt("iid");
    // The iid and the row are taken before the question, so the row deleted is the one that was
    // current when the user asked.
    const ListedRows item = ListedRows::currentRow(qcp, "x_spb", "iid");
    if (!Ui::ask(QStringLiteral("您确定要删除此条记录吗？"))) return;
    WriteListedRows(item, [iid] {
        ExecQuery(dbhouse->qup, "delete from x_spb where iid= :iid ", {{"iid", iid}});
    });
    OpenQuery(qcp, AllItems);
    refillItemBox();
}

void BaseDataPage::BitBtn69Click() {
    CheckPermission(QStringLiteral("基础数据管理"));
    Query* qcp = dbhouse->qcp;
    if (qcp->isEmpty() || qcp->eof()) return;
    const qint64 iid = qcp->asInt("iid");
    const ListedRows item = ListedRows::currentRow(qcp, "x_spb", "iid");
    TFormxgnr dlg(window());
    dlg.setItem(qcp->asText("gg"), qcp->asText("dj"));
    if (Ui::execDialog(&dlg) != QDialog::Accepted) return;
    // A cleared price is stored as 0, the same as when saving a new item.
    const QString price = dlg.price().isEmpty() ? QStringLiteral("0") : dlg.price();
    const QueryParams values{{"gg", dlg.name()}, {"dj", Numbers::toFloat(price)}, {"iid", iid}};
    // The name is not checked against the others and the statistics page's box keeps the old
    // name until the next save or delete.
    WriteListedRows(item, [&values] {
        ExecQuery(dbhouse->qup, "update x_spb set gg= :gg,dj= :dj where iid= :iid ", values);
    });
    // qcp reopens on the statement it already holds, so the list keeps whatever it was listing
    // rather than switching to AllItems.
    qcp->close();
    qcp->open();
}

void BaseDataPage::BitBtn39Click() {
    CheckPermission(QStringLiteral("基础数据管理"));
    // The export takes qcp's rows and every column of DBGrid3.
    ExportAllGridColumnsToXls(dbhouse->qcp, DBGrid3);
}
