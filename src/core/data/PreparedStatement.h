#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// A statement prepared once on the program's connection and run for row after row, as the loops
// that write many rows inside one transaction need. Values are bound by name like the named
// queries bind them: an empty text as empty text, never as NULL.
class PreparedStatement {
public:
    // Throws DatabaseError when the connection is closed or the statement does not prepare.
    explicit PreparedStatement(const QString& sql);

    PreparedStatement& bind(const QString& name, const QVariant& value);
    // Throws DatabaseError with the driver's message.
    void exec();

private:
    QSqlQuery m_query;
};
