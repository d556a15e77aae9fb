#pragma once
#include "core/data/Query.h"

#include <QObject>
#include <QString>

struct sqlite3;

// The data module: the one connection `democnn` and the named queries every window uses.
class Tdbhouse : public QObject {
    Q_OBJECT
public:
    explicit Tdbhouse(QObject* parent = nullptr);
    ~Tdbhouse() override;

    static constexpr const char* ConnectionName = "democnn";
    // How long any statement waits for a file another copy of the program holds, reading a list,
    // writing or restoring, before the user is told the file is in use: as long as a person waits
    // for a save whose window goes on painting (see LockWait). A list of a school's ten years takes
    // a few seconds to read, and a save behind another save behind such a list waits for both.
    // The wait in force is LockWait::milliseconds(), which only a test shortens.
    static constexpr int BusyTimeoutMilliseconds = 15000;
    // Makes a connection wait for locks as the program's own does (LockWait); also for the
    // connections of tools and benchmarks that stand for another copy.
    static void waitForLocksAsTheProgram(sqlite3* connection);

    // Closes and opens the connection to pkwDemo.mdb in the program folder. Throws DatabaseError
    // when the file is missing or is not a database. Closing closes every query.
    void connectDatabase();
    void disconnectDatabase();
    bool connected() const;
    QString databasePath() const;

    // Keeps the open file in the rollback journal, whatever journal mode it was left in (start-up,
    // after a restore).
    void keepRollbackJournal();
    // Creates the database file with its tables when it is missing; true when it did.
    bool createDatabaseIfMissing();
    // Closes every query and lets go of its statement, so the connection holds no transaction.
    void closeQueries();
    // The engine's own handle of the open connection, for what Qt does not offer (the online
    // backup); null while closed.
    sqlite3* handle() const;
    // False when a write to the open file would be refused: the file is read-only, or its folder
    // cannot take the journal. A file another copy is writing counts as writable.
    bool writable();

    Query *qcx, *qup, *qin, *qsum, *qlsh, *qsj;
    Query *qdcdw, *qdcsp, *qdjcx, *qmxcx, *qtj, *qyscx, *qhkmxcx, *qbjtj, *qxmtj, *qsscx, *qbjcx, *qskfstj,
        *qtkcx, *qzy, *qdw, *qcp, *qzg, *qcs, *qtk, *qfkcx;
    // The print tables as the templates read them; their statements are fixed.
    Query *qkdst, *qkdst2;

    QList<Query*> queries() const;

private:
    Query* make(const char* name);
    QList<Query*> m_queries;
    bool m_toldReadOnly = false;
};

extern Tdbhouse* dbhouse;

// The logged-in operator.
extern QString CurrentOperator;
extern QString CurrentPermissions;
extern bool IsAdministrator;

// Sets every global of the program back to its value at start (tests start several runs in one
// process). Called before the data module and the settings are made.
void ResetGlobals();
// Adds the reset of a global that a floor above keeps to ResetGlobals(); the file that defines
// the global holds one, made at start-up.
struct GlobalsReset {
    explicit GlobalsReset(void (*reset)());
};
