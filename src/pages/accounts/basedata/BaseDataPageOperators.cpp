// The operator group of the base-data page: operators, their passwords and permissions.
#include "core/Ui.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/PasswordHash.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/PermissionBoxes.h"
#include "pages/accounts/basedata/TFormxgqx.h"
#include "pages/login/Permissions.h"
#include "pages/login/TFormmmxg.h"

#include <QLineEdit>

namespace {
const QString AllOperators = QStringLiteral("select * from zgxxb  order by iid ");
// The built-in administrator: the row can never be deleted.
const QString Administrator = QStringLiteral("086");
} // namespace

void BaseDataPage::SpeedButton17Click() {
    // Every button except the permissions view starts with the administrator check.
    CheckAdministrator();
    if (Edit56->text().isEmpty()) Ui::refuse(QStringLiteral("员工姓名不能为空！"));
    if (Edit57->text().isEmpty()) Ui::refuse(QStringLiteral("员工编号不能为空！"));
    // The focus moves to the empty password field before the refusal, so the user lands where
    // input is missing.
    if (Edit58->text().isEmpty()) {
        Edit58->setFocus();
        Ui::refuse(QStringLiteral("登录密码不能为空！"));
    }
    if (Edit59->text().isEmpty()) {
        Edit59->setFocus();
        Ui::refuse(QStringLiteral("确认密码不能为空！"));
    }
    if (Edit58->text() != Edit59->text())
        Ui::refuse(QStringLiteral("登密码和确认密码不相同，不能保存数据！"));
    const qint64 taken =
        CountOnQcx("select count(*) as expr1001 from zgxxb where py= :py ", {{"py", Edit57->text()}});
    dbhouse->qcx->close();
    if (taken != 0) Ui::refuse(QStringLiteral("员工编号相同，不能保存！"));
    // An operator needs at least one ticked permission. permissions().text() joins the ticked ones
    // for qxmc.
    if (!permissions().anyTicked()) Ui::refuse(QStringLiteral("至少要选择一项权限！"));
    // Only the salted hash is stored; the login verifies the typed password against it.
    ExecQuery(dbhouse->qin, "insert into zgxxb(py,zgxm,bz,mm,qxmc) values(:py,:zgxm,:bz,:mm,:qxmc)",
              {{"py", Edit57->text()},
               {"zgxm", Edit56->text()},
               {"bz", QString()},
               {"mm", PasswordHash::hash(Edit58->text())},
               {"qxmc", permissions().text()}});
    OpenQuery(dbhouse->qzg, AllOperators);
    // After a save the form is emptied, the focus goes to the name and every permission is
    // unticked, ready for the next operator.
    for (QLineEdit* e : {Edit56, Edit57, Edit58, Edit59})
        e->clear();
    Edit56->setFocus();
    permissions().untickAll();
}

void BaseDataPage::SpeedButton18Click() {
    CheckAdministrator();
    Query* qzg = dbhouse->qzg;
    // Nothing happens on an empty list or when the cursor is past the last row.
    if (qzg->isEmpty() || qzg->eof()) return;
    if (qzg->asText("py") == Administrator)
        Ui::refuse(QStringLiteral("操作员086是软件默认管理员不能删除，可以改密码！"));
    const QString name = qzg->asText("zgxm");
    if (!Ui::ask(QStringLiteral("您确定要删除员工姓名为：") + name + QStringLiteral("记录吗？"))) return;
    // Every operator of that name goes, but never the administrator, whatever name it bears.
    ExecQuery(dbhouse->qup, "delete from zgxxb where zgxm= :zgxm and (py is null or py<> :admin )",
              {{"zgxm", name}, {"admin", Administrator}});
    OpenQuery(qzg, AllOperators);
}

void BaseDataPage::SpeedButton25Click() {
    CheckAdministrator();
    Query* qzg = dbhouse->qzg;
    if (qzg->isEmpty() || qzg->eof()) return;
    if (!Ui::ask(QStringLiteral("您确定要修改姓名为：") + qzg->asText("zgxm") + QStringLiteral("的密码吗？")))
        return;
    // The dialog changes the password of qzg's current row.
    if (Formmmxg) Ui::execDialog(Formmmxg);
}

void BaseDataPage::SpeedButton3Click() {
    Query* qzg = dbhouse->qzg;
    if (qzg->isEmpty() || qzg->eof()) return;
    // py is read before the dialog, and the update later targets that operator.
    const QString py = qzg->asText("py");
    TFormxgqx dlg(window());
    // The dialog starts with the boxes ticked that are stored in the row's qxmc.
    dlg.permissions().setText(qzg->asText("qxmc"));
    if (Ui::execDialog(&dlg) != QDialog::Accepted) return;
    // Anyone may look; only the administrator may change.
    CheckAdministrator();
    if (!dlg.permissions().anyTicked()) Ui::refuse(QStringLiteral("至少要选择一项权限！"));
    ExecQuery(dbhouse->qup, "update zgxxb set qxmc= :qxmc where py= :py ",
              {{"qxmc", dlg.permissions().text()}, {"py", py}});
    OpenQuery(qzg, AllOperators);
    // The list reopens and moves to m_selectedKey, the operator last clicked in DBGrid4, not to
    // py.
    qzg->locate("py", m_selectedKey);
}

void BaseDataPage::DBGrid4CellClick() {
    Query* qzg = dbhouse->qzg;
    if (qzg->isEmpty() || qzg->eof()) return;
    // An empty list or a position past the last row leaves the previous key in place.
    m_selectedKey = qzg->asText("py");
}

void BaseDataPage::DBGrid4DblClick() {
    Query* qzg = dbhouse->qzg;
    // Only emptiness is checked here; SpeedButton3Click checks eof itself.
    if (qzg->isEmpty()) return;
    SpeedButton3Click();
}
