/*
 * Prepares the delete and insert statements for student rows once, in the constructor, and binds
 * fresh values on each call. remove matches name and class exactly. insert stores the eight given
 * fields and also the name's initials in pyzjh.
 */
#include "pages/accounts/basedata/StudentStatements.h"
#include "core/text/Pinyin.h"

StudentStatements::StudentStatements()
    : m_delete(QStringLiteral("delete from x_dwmcb where dwmc= :dwmc and bjmc= :bjmc  ")),
      m_insert(QStringLiteral("insert into x_dwmcb(dwmc,pyzjh,jz,lxdh,qqhm,xb,xxmc,njmc,bjmc) "
                              "values(:dwmc,:pyzjh,:jz,:lxdh,:qqhm,:xb,:xxmc,:njmc,:bjmc)")) {}

void StudentStatements::remove(const QString& name, const QString& className) {
    m_delete.bind("dwmc", name).bind("bjmc", className).exec();
}

void StudentStatements::insert(const StudentRecord& s) {
    m_insert.bind("dwmc", s.name)
        .bind("pyzjh", PinyinInitials(s.name))
        .bind("jz", s.parent)
        .bind("lxdh", s.phone)
        .bind("qqhm", s.qq)
        .bind("xb", s.sex)
        .bind("xxmc", s.school)
        .bind("njmc", s.grade)
        .bind("bjmc", s.className)
        .exec();
}
