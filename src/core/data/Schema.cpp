/*
 * Defines every table of the program once, in tables(), as a list of column definitions, and
 * derives all else from it: the CREATE TABLE and CREATE INDEX statements, a table's column names,
 * and the checks that an opened file holds the program's tables and columns. create() runs every
 * statement on an empty database in one transaction and adds the first dictionary rows and the
 * administrator row. ensureIndexes() reruns only the index statements on an existing file and
 * ignores their failures. tables() builds its lists anew on each call, so each lookup here
 * rebuilds them.
 */
#include "core/data/Schema.h"
#include "core/Errors.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace Schema {
namespace {
// NOCASE makes comparisons, sorting and indexes on these columns ignore the case of ASCII letters.
QString text(const QString& col) {
    return col + " TEXT COLLATE NOCASE";
}
QString real(const QString& col) {
    return col + " REAL";
}
// Dates are plain TEXT without NOCASE; yyyy-MM-dd text sorts in date order, which the date indexes
// rely on.
QString date(const QString& col) {
    return col + " TEXT";
}

// numbered("gg", 3, text) gives "gg1 TEXT COLLATE NOCASE", "gg2 …", "gg3 …"; numbering starts at
// 1, and a count of 0 gives an empty list.
QStringList numbered(const QString& prefix, int count, QString (*kind)(const QString&)) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << kind(prefix + QString::number(i));
    return out;
}

// Has no IF NOT EXISTS, so running it on a database that already holds the table fails, and
// create() then rolls back.
QString table(const QString& name, const QStringList& cols) {
    return "CREATE TABLE " + name + " (" + cols.join(", ") + ")";
}

// A whole definition rather than a name; nameOf() still reads "iid" from it.
const char* Autonumber = "iid INTEGER PRIMARY KEY AUTOINCREMENT";

// Turns any refused statement into a DatabaseError carrying the driver's text, which create()
// catches to roll back.
void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw DatabaseError(q.lastError().text());
}

// Each table with its column definitions, the column's name first.
QList<QPair<QString, QStringList>> tables() {
    QList<QPair<QString, QStringList>> t;
    // The header table: eight numbered slots each of item, model, name and unit as text, of
    // quantity, price and amount as REAL, and six discount slots, then the totals.
    QStringList djb{Autonumber, text("djh"), date("drq")};
    for (const char* c : {"crkbz", "dwmc", "jz", "lxdh", "qqhm", "xb", "xxmc", "njmc", "bjmc", "xqmc", "sfzh",
                          "zkzh", "zbz", "skfs", "crkr", "zdr"})
        djb << text(c);
    djb << numbered("gg", 8, text) << numbered("xh", 8, text) << numbered("pm", 8, text)
        << numbered("dw", 8, text) << numbered("sl", 8, real) << numbered("dj", 8, real)
        << numbered("je", 8, real) << numbered("zk", 6, real);
    // shf takes its default value when an insert leaves it out.
    djb << real("hjsl") << real("hjje") << real("sskje") << real("wfkje") << real("ewje")
        << "shf TEXT COLLATE NOCASE DEFAULT '否'";
    t.append({"x_djb", djb});

    t.append({"x_djmxb", {text("djh"),  date("djrq"), text("dwmc"), text("gg"),   text("xh"),   text("dw"),
                          real("sl"),   real("dj"),   real("je"),   real("zk"),   text("bzsm"), text("crkr"),
                          text("zdr"),  text("djlx"), text("jz"),   text("lxdh"), text("njmc"), text("bjmc"),
                          text("xqmc"), text("skfs"), text("shf")}});
    t.append(
        {"x_hkb",
         {text("zddh"), text("sddh"), text("qkdh"), text("zy"), real("hkje"), date("djrq"), text("czy"),
          text("lxdh"), text("khmc"), text("bz"), text("xxmc"), text("njmc"), text("bjmc"), text("skfs")}});
    t.append({"x_dwmcb",
              {Autonumber, text("dwmc"), text("pyzjh"), text("jz"), text("lxdh"), text("qqhm"), text("xb"),
               text("xxmc"), text("njmc"), text("bjmc")}});
    t.append(
        {"x_spb", {Autonumber, text("gg"), text("pyzjh"), text("xh"), text("pm"), text("dw"), real("dj")}});
    t.append({"x_fzb", {Autonumber, text("bz"), text("nr")}});
    t.append({"x_zyb", {Autonumber, text("zymc")}});
    t.append({"zgxxb", {Autonumber, text("zgxm"), text("py"), text("bz"), "mm TEXT", text("qxmc")}});
    t.append({"x_tkb",
              {Autonumber, text("djh"), date("drq"), text("bjmc"), text("xm"), text("bzsm"), real("je"),
               text("jkfs"), text("czy")}});
    // zs is the only INTEGER column apart from the autonumbers.
    QStringList tkk{Autonumber, text("dwmc"), text("bzrxm"), text("pxsxm"), date("drq")};
    tkk << numbered("bh", 7, text) << "zs INTEGER";
    t.append({"x_tkk", tkk});
    t.append({"x_xmtjb", {text("gg"), text("njmc"), text("bjmc"), real("rs"), real("je")}});

    // The print copy holds the same numbered slots as x_djb, but every one as text, including
    // quantities, prices and amounts.
    QStringList djbdy{text("djh")};
    for (const char* p : {"gg", "xh", "pm", "dw", "sl", "dj", "je"})
        djbdy << numbered(p, 8, text);
    djbdy << numbered("zk", 6, text);
    for (const char* c : {"zdr",  "crkr",  "dwmc",  "crkbz", "zjedx", "nf",   "yf",   "rr", "hjsl",
                          "hjje", "zbz",   "jz",    "lxdh",  "zkzh",  "sfzh", "qqhm", "xb", "xxmc",
                          "njmc", "sskje", "wfkje", "bt",    "ewje",  "bjmc", "skfs"})
        djbdy << text(c);
    djbdy << date("drq");
    t.append({"x_djbdy", djbdy});
    t.append({"x_tkdyb",
              {text("bjmc"), text("xm"), text("bzsm"), text("jkfs"), text("czy"), text("djh"), text("jedx"),
               date("drq"), real("je")}});
    return t;
}
} // namespace

// Tables come before indexes, so each index finds its table when create() runs the list in order.
QStringList createStatements() {
    QStringList s;
    for (const auto& [name, columns] : tables())
        s << table(name, columns);

    // What the pages filter, join and sort on.
    s << "CREATE INDEX IF NOT EXISTS ix_djb_djh ON x_djb(djh)"
      << "CREATE INDEX IF NOT EXISTS ix_djb_drq ON x_djb(drq)"
      << "CREATE INDEX IF NOT EXISTS ix_djb_dwmc ON x_djb(dwmc)"
      << "CREATE INDEX IF NOT EXISTS ix_djmxb_djh ON x_djmxb(djh)"
      << "CREATE INDEX IF NOT EXISTS ix_djmxb_djrq ON x_djmxb(djrq)"
      << "CREATE INDEX IF NOT EXISTS ix_hkb_qkdh ON x_hkb(qkdh)"
      << "CREATE INDEX IF NOT EXISTS ix_hkb_zddh ON x_hkb(zddh)"
      << "CREATE INDEX IF NOT EXISTS ix_hkb_djrq ON x_hkb(djrq)"
      // The reconciliation's sums of one kind of payment and the sums per payment method read
      // these alone, without visiting the rows.
      << "CREATE INDEX IF NOT EXISTS ix_hkb_bz_djrq ON x_hkb(bz, djrq, hkje)"
      << "CREATE INDEX IF NOT EXISTS ix_hkb_djrq_skfs ON x_hkb(djrq, skfs, hkje)"
      << "CREATE INDEX IF NOT EXISTS ix_dwmcb_dwmc ON x_dwmcb(dwmc, bjmc)"
      << "CREATE INDEX IF NOT EXISTS ix_dwmcb_pyzjh ON x_dwmcb(pyzjh)"
      << "CREATE INDEX IF NOT EXISTS ix_dwmcb_njmc ON x_dwmcb(njmc, bjmc)"
      << "CREATE INDEX IF NOT EXISTS ix_spb_gg ON x_spb(gg)"
      << "CREATE INDEX IF NOT EXISTS ix_spb_pyzjh ON x_spb(pyzjh)"
      << "CREATE INDEX IF NOT EXISTS ix_fzb_bz ON x_fzb(bz, nr)"
      << "CREATE INDEX IF NOT EXISTS ix_tkb_djh ON x_tkb(djh)"
      << "CREATE INDEX IF NOT EXISTS ix_tkb_drq ON x_tkb(drq)"
      << "CREATE INDEX IF NOT EXISTS ix_zgxxb_py ON zgxxb(py)"
      << "CREATE INDEX IF NOT EXISTS ix_tkk_drq ON x_tkk(drq)"
      << "CREATE INDEX IF NOT EXISTS ix_tkk_dwmc ON x_tkk(dwmc)";
    return s;
}

// Picks the index statements by their prefix; IF NOT EXISTS makes an index the file already has a
// no-op.
void ensureIndexes(QSqlDatabase& db) {
    for (const QString& sql : createStatements()) {
        if (!sql.startsWith("CREATE INDEX")) continue;
        // A file made by an earlier version lacks the newer indexes; without one a page is only
        // slower, so a failure here does not keep the file from being used.
        QSqlQuery q(db);
        // The result is not checked.
        q.exec(sql);
    }
}

namespace {
// A linear search over freshly built definitions; a name the program does not have throws instead
// of giving an empty list.
QStringList definitionsOf(const QString& tableName) {
    for (const auto& [name, columns] : tables())
        if (name == tableName) return columns;
    throw DatabaseError(QStringLiteral("没有表的定义：") + tableName);
}

// The first space-separated word: "iid INTEGER PRIMARY KEY AUTOINCREMENT" gives "iid".
QString nameOf(const QString& definition) {
    return definition.section(' ', 0, 0);
}
} // namespace

QString createTableStatement(const QString& tableName) {
    return table(tableName, definitionsOf(tableName));
}

QStringList createIndexStatements(const QString& tableName) {
    // Called only so that an unknown table throws rather than returning no indexes.
    definitionsOf(tableName);
    QStringList out;
    for (const QString& sql : createStatements())
        if (sql.startsWith("CREATE INDEX") && sql.contains(" ON " + tableName + "(")) out << sql;
    return out;
}

QString columnDefinitions(const QString& tableName) {
    return definitionsOf(tableName).join(", ");
}

QStringList columnNames(const QString& tableName) {
    QStringList names;
    for (const QString& definition : definitionsOf(tableName))
        names << nameOf(definition);
    return names;
}

QStringList tableNames() {
    QStringList names;
    for (const auto& table : tables())
        names << table.first;
    return names;
}

// Everything runs inside one transaction: a statement that fails rolls back all earlier ones and
// rethrows, so the file holds either the whole schema with its first rows or nothing.
void create(QSqlDatabase& db) {
    if (!db.transaction()) throw DatabaseError(db.lastError().text());
    try {
        for (const QString& sql : createStatements())
            exec(db, sql);
        const char* sexes[] = {"男", "女"};
        for (const char* v : sexes)
            exec(db,
                 QStringLiteral("insert into x_fzb(bz,nr) values('性别','%1')").arg(QString::fromUtf8(v)));
        const char* methods[] = {"现金", "微信", "支付宝", "银行卡", "转账"};
        for (const char* v : methods)
            exec(
                db,
                QStringLiteral("insert into x_fzb(bz,nr) values('收款方式','%1')").arg(QString::fromUtf8(v)));
        // The operator row starts with an empty mm.
        exec(db, QStringLiteral(
                     "insert into zgxxb(zgxm,py,bz,mm,qxmc) values('系统管理员','086','管理员','','所有|')"));
    } catch (...) {
        db.rollback();
        throw;
    }
    // A refused commit throws with the driver's text.
    if (!db.commit()) throw DatabaseError(db.lastError().text());
}

// Table names are compared without case, as SQLite treats them; tables beyond the program's own do
// not count against the file.
bool hasProgramTables(QSqlDatabase& db) {
    const QStringList present = db.tables();
    for (const QString& t : tableNames())
        if (!present.contains(t, Qt::CaseInsensitive)) return false;
    return true;
}

bool hasProgramColumns(QSqlDatabase& db) {
    for (const auto& [name, definitions] : tables()) {
        QSqlQuery q(db);
        if (!q.exec("PRAGMA table_xinfo(" + name + ")")) return false;
        QSet<QString> present;
        while (q.next())
            present.insert(q.value(1).toString().toLower());
        for (const QString& definition : definitions)
            if (!present.contains(nameOf(definition).toLower())) return false;
    }
    return true;
}

} // namespace Schema
