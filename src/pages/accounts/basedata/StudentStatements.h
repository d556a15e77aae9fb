#pragma once
#include "core/data/PreparedStatement.h"

#include <QString>

// A student's row as the import and the promotion write it; name and class are its key.
struct StudentRecord {
    QString name, parent, phone, qq, sex, school, grade, className;
};

// The statements that replace students row after row: prepared once, run inside the caller's
// transaction.
class StudentStatements {
public:
    StudentStatements();
    // Every student of that name and class.
    void remove(const QString& name, const QString& className);
    // A new row with the initials of the name.
    void insert(const StudentRecord& student);

private:
    PreparedStatement m_delete;
    PreparedStatement m_insert;
};
