// The import dialog of the fee-item group and the promotion of the student group.
#include "core/Ui.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "pages/accounts/basedata/BaseDataPage.h"
#include "pages/accounts/basedata/StudentStatements.h"
#include "pages/accounts/basedata/TFormdyzl.h"
#include "pages/accounts/basedata/TFormxssj.h"
#include "pages/login/Permissions.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QProgressBar>
#include <algorithm>

namespace {
// Class names compare as the column does: ASCII letters without regard to case.
bool sameClass(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        const auto fold = [](char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c; };
        if (fold(x) != fold(y)) return false;
    }
    return true;
}

// qcx, which the dialog's lists and the promotion read on, is closed whatever happens.
struct QcxCloser {
    ~QcxCloser() { dbhouse->qcx->close(); }
};
} // namespace

void BaseDataPage::BitBtn37Click() {
    CheckPermission(QStringLiteral("基础数据管理"));
    TFormdyzl dlg(window());
    Ui::execDialog(&dlg);
}

void BaseDataPage::BitBtn80Click() {
    CheckPermission(QStringLiteral("基础数据管理"));
    const QcxCloser closeQcx;
    TFormxssj dlg(window());
    dlg.FormShow();
    if (Ui::execDialog(&dlg) != QDialog::Accepted) return;
    const auto [fromGrade, fromClass, toGrade, toClass] = dlg.promotion();
    if (fromGrade.isEmpty()) Ui::refuse(QStringLiteral("学生原来所在年级不能为空！"));
    if (fromClass.isEmpty()) Ui::refuse(QStringLiteral("学生原来所在班级不能为空！"));
    if (toGrade.isEmpty()) Ui::refuse(QStringLiteral("升级后所在年级不能为空！"));
    if (toClass.isEmpty()) Ui::refuse(QStringLiteral("升级后所在班级不能为空！"));
    const WaitCursor wait;

    // The students of this moment, whatever the statements below change.
    Query* qcx = dbhouse->qcx;
    OpenQuery(qcx, "select * from x_dwmcb where njmc= :njmc and bjmc= :bjmc order by iid ",
              {{"njmc", fromGrade}, {"bjmc", fromClass}});
    // A range of 0..0 draws a running bar; an empty class leaves it still.
    ppgg1->setRange(0, std::max(1, qcx->recordCount()));
    ppgg1->setValue(0);
    // Within one class the row just written is the one to keep: removing the name from the
    // source class would remove the student itself.
    const bool withinClass = sameClass(fromClass, toClass);
    try {
        InTransaction([&] {
            StudentStatements students;
            for (qcx->first(); !qcx->eof(); qcx->next()) {
                // Repaints at once, so the bar moves while the loop runs.
                ppgg1->setValue(ppgg1->value() + 1);
                const QString name = qcx->asText("dwmc");
                students.remove(name, toClass);
                students.insert({name, qcx->asText("jz"), qcx->asText("lxdh"), qcx->asText("qqhm"),
                                 qcx->asText("xb"), qcx->asText("xxmc"), toGrade, toClass});
                if (!withinClass) students.remove(name, fromClass);
            }
        });
    } catch (...) {
        ppgg1->setValue(0);
        throw;
    }
    OpenQuery(dbhouse->qdw, "select * from x_dwmcb order by iid ");
    ppgg1->setValue(0);
}
