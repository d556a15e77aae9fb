#include "TestEnv.h"
#include "AppPaths.h"
#include "Errors.h"
#include "PasswordHash.h"
#include "TFormdl.h"
#include "TFormmain.h"
#include "TFormmmxg.h"
#include "TGlobal.h"
#include "Tdbhouse.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

TestEnv::TestEnv(bool createDatabase) : m_dir(std::make_unique<QTemporaryDir>()) {
    AppPaths::setProgramFolder(m_dir->path(), "Feebook");
    PasswordHash::setLowCost(true);
    ResetGlobals();
    AppGlobal = new TGlobal();
    dbhouse = new Tdbhouse();
    if (createDatabase) this->createDatabase();
}

TestEnv::~TestEnv() {
    closeMainWindow();
    delete dbhouse;
    dbhouse = nullptr;
    delete AppGlobal;
    AppGlobal = nullptr;
    AppPaths::setProgramFolder(QString());
}

QString TestEnv::folder() const {
    return AppPaths::programFolder();
}

void TestEnv::createDatabase() {
    dbhouse->createDatabaseIfMissing();
    connect();
    exec("update zgxxb set mm= ? where py='086'", {PasswordHash::hash(AdminPassword)});
}

void TestEnv::connect() {
    dbhouse->connectDatabase();
}

void TestEnv::copyReports() {
    const QString src = QStringLiteral(FEEBOOK_SOURCE_DIR) + "/report";
    QDir().mkpath(path("report"));
    QDirIterator it(src, QDir::Files);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile::copy(f, path("report/") + QFileInfo(f).fileName());
    }
}

TFormmain* TestEnv::startMainWindow(const QString& user, const QString& password) {
    Formmain = new TFormmain();
    Formmmxg = new TFormmmxg(Formmain);
    Formdl = new TFormdl(Formmain);
    ui.dialogs.enqueue([user, password](QDialog* d) {
        auto* dl = static_cast<TFormdl*>(d);
        dl->ComboBox1->setCurrentText(user);
        dl->Edit1->setText(password);
        try {
            dl->BitBtn1Click();
        } catch (const SilentAbort&) {
        }
        return dl->result();
    });
    if (!Formmain->FormShow()) throw std::runtime_error("main window did not start");
    return Formmain;
}

void TestEnv::closeMainWindow() {
    if (!Formmain) return;
    delete Formmain; // owns the dialogs
    Formmain = nullptr;
    Formdl = nullptr;
    Formmmxg = nullptr;
}

namespace {
QSqlQuery run(const QString& sql, const QVariantList& params) {
    QSqlQuery q(QSqlDatabase::database(Tdbhouse::ConnectionName));
    if (!q.prepare(sql))
        throw std::runtime_error(("prepare: " + q.lastError().text() + " in " + sql).toStdString());
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) throw std::runtime_error(("exec: " + q.lastError().text() + " in " + sql).toStdString());
    return q;
}
} // namespace

QVariant TestEnv::scalar(const QString& sql, const QVariantList& params) const {
    QSqlQuery q = run(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void TestEnv::exec(const QString& sql, const QVariantList& params) const {
    run(sql, params);
}

int TestEnv::count(const QString& table, const QString& where) const {
    return scalar("select count(*) from " + table + (where.isEmpty() ? QString() : " where " + where))
        .toInt();
}

void TestEnv::addOperator(const QString& py, const QString& password, const QString& permissions,
                          const QString& name) {
    exec("insert into zgxxb(zgxm,py,bz,mm,qxmc) values(?,?,'',?,?)",
         {name.isEmpty() ? py : name, py, PasswordHash::hash(password), permissions});
}
