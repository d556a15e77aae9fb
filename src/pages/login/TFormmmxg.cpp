/*
 * Changes a login password. The user number comes from the current row of dbhouse->qzg. The typed
 * old password must verify against a stored hash under that number in zgxxb. The new password,
 * entered twice, then replaces the hash, after which the dialog reports success and accepts.
 */
#include "pages/login/TFormmmxg.h"
#include "core/Ui.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/PasswordHash.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PasswordStars.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormmmxg* Formmmxg = nullptr;
// Registered so that a globals reset forgets the dialog.
static const GlobalsReset resetFormmmxg([] { Formmmxg = nullptr; });

TFormmmxg::TFormmmxg(QWidget* parent) : QDialog(parent) {
    setObjectName("Formmmxg");
    setWindowTitle(QStringLiteral("登录密码修改"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    const char* labels[] = {"原密码", "新密码", "确认密码"};
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3};
    // Builds the three rows and names the edits Edit1 to Edit3, in label order.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        showStarsForPassword(*edits[i]);
        grid->addWidget(*edits[i], i, 1, 1, 2);
    }
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn2->setObjectName("BitBtn2");
    grid->addWidget(BitBtn1, 3, 1);
    grid->addWidget(BitBtn2, 3, 2);
    onClicked(BitBtn1, this, &TFormmmxg::BitBtn1Click);
    // 返回 rejects without touching the database.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormmmxg::BitBtn1Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty() || Edit3->text().isEmpty())
        Ui::refuse(QStringLiteral("密码录入不全！"));
    if (Edit2->text() != Edit3->text()) Ui::refuse(QStringLiteral("密码和确认密码不相同！"));
    Query* qzg = dbhouse->qzg;
    // Without a current operator row the user number is empty and no password matches.
    const QString py = qzg->eof() ? QString() : qzg->asText("py");
    Query* qcx = dbhouse->qcx;
    qcx->close();
    qcx->clear();
    qcx->add("select mm from zgxxb where py= :py ");
    qcx->setParam("py", py);
    qcx->open();
    bool matches = false;
    // Stops at the first row that verifies; no row at all means no match.
    for (qcx->first(); !qcx->eof() && !matches; qcx->next())
        matches = PasswordHash::verify(Edit1->text(), qcx->asText("mm"));
    qcx->close();
    if (!matches) Ui::refuse(QStringLiteral("原密码输入不对！"));
    Query* qup = dbhouse->qup;
    qup->close();
    qup->clear();
    // Updates every row with that number, not only the one that verified.
    qup->add("update zgxxb set mm= :mm where py= :py ");
    // Edit3 equals Edit2 by the check above, so either would do.
    qup->setParam("mm", PasswordHash::hash(Edit3->text()));
    qup->setParam("py", py);
    qup->execSql();
    Ui::message(QStringLiteral("登录密码修改成功！"));
    accept();
}
