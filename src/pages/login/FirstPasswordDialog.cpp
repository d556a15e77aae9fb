#include "pages/login/FirstPasswordDialog.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/LockWait.h"
#include "core/data/SqlError.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PasswordHash.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PasswordStars.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Runs fn on a connection of its own to the database file: these run before the program's
// connection is opened.
// fn returns the error text, empty on success, and throws nothing.
template <typename Fn> void withOwnConnection(const QString& options, Fn fn) {
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "feebook_first_password");
        db.setConnectOptions(options);
        db.setDatabaseName(AppPaths::databaseFile());
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            why = fn(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase("feebook_first_password");
    if (!why.isEmpty()) throw DatabaseError(why);
}
} // namespace

FirstPasswordDialog::FirstPasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FirstPasswordDialog");
    setWindowTitle(QStringLiteral("设置管理员密码"));
    auto* grid = new QGridLayout(this);
    auto* info = new QLabel(
        QStringLiteral("这是第一次启动，已建立新的数据库。\n请为管理员（用户编号086）设置登录密码。"), this);
    grid->addWidget(info, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    showStarsForPassword(Edit1);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("确认密码"), this), 2, 0);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    showStarsForPassword(Edit2);
    grid->addWidget(Edit2, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("BitBtn1");
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("退出"));
    grid->addWidget(buttons, 3, 0, 1, 2);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &FirstPasswordDialog::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FirstPasswordDialog::okClick() {
    if (Edit1->text().isEmpty()) Ui::refuse(QStringLiteral("密码不能为空！"));
    if (Edit1->text() != Edit2->text()) Ui::refuse(QStringLiteral("密码和确认密码不相同！"));
    const QString hash = PasswordHash::hash(Edit1->text());
    withOwnConnection(QString(), [&hash](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare("update zgxxb set mm= :mm where py= :py ");
        q.bindValue(":mm", hash);
        q.bindValue(":py", QStringLiteral("086"));
        return q.exec() ? QString() : q.lastError().text();
    });
    accept();
}

bool FirstPasswordDialog::needed() {
    // Also after a first start that was left before the password was set: without it nobody
    // could ever log in. A file that cannot be read is left to the login to report; a file another
    // copy holds is said at once, after the wait of a save, rather than waited for twice.
    bool blank = false;
    const QString waitAsASave =
        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(LockWait::milliseconds());
    try {
        withOwnConnection(waitAsASave, [&blank](QSqlDatabase& db) {
            QSqlQuery q(db);
            if (!q.exec("select mm from zgxxb where py='086'"))
                return DatabaseErrorOf(q.lastError()).message();
            blank = q.next() && q.value(0).toString().isEmpty();
            return QString();
        });
    } catch (const DatabaseError& e) {
        if (e.message() == FileInUseMessage) throw;
    }
    return blank;
}

bool FirstPasswordDialog::run() {
    FirstPasswordDialog dlg;
    return Ui::execDialog(&dlg) == QDialog::Accepted;
}
