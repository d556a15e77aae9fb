#pragma once
#include "ScriptedUi.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

// A program folder of its own for one test: settings, database, report templates.
// Creates AppGlobal and dbhouse, with a scripted Ui; no window.
class DatabaseEnv {
public:
    static constexpr const char* AdminPassword = "Admin-1";

    // createDatabase: a fresh database with the administrator's password set.
    explicit DatabaseEnv(bool createDatabase = true);
    virtual ~DatabaseEnv();

    QString folder() const; // with trailing '/'
    QString path(const QString& name) const { return folder() + name; }
    ScriptedUi ui;

    // Creates the database (schema, first values, administrator password) and connects.
    void createDatabase();
    void connect();
    // Copies the shipped report templates into the program folder.
    void copyReports();

    // Direct statements on the program's connection, for arranging and checking data.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    int count(const QString& table, const QString& where = QString()) const;
    void addOperator(const QString& py, const QString& password, const QString& permissions,
                     const QString& name = QString());

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
