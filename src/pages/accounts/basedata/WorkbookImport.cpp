#include "pages/accounts/basedata/WorkbookImport.h"
#include "core/Errors.h"
#include "core/data/PreparedStatement.h"
#include "core/data/QueryCalls.h"
#include "core/text/Numbers.h"
#include "core/text/Pinyin.h"
#include "core/xls/WorkbookReader.h"
#include "pages/accounts/basedata/StudentStatements.h"

namespace {
// Columns 3 to 9: parent, telephone, QQ number, sex, school, grade, class; column 2 is not read.
struct StudentRows {
    StudentStatements students;

    bool write(const WorkbookReader& book, int row) {
        const QString name = book.text(row, 1);
        const QString className = book.text(row, 9);
        students.remove(name, className);
        if (name.isEmpty() || className.isEmpty()) return false;
        students.insert({name, book.text(row, 3), book.text(row, 4), book.text(row, 5), book.text(row, 6),
                         book.text(row, 7), book.text(row, 8), className});
        return true;
    }
};

// Column 2 is the price; text that is no number gives 0.
struct ItemRows {
    PreparedStatement remove{QStringLiteral("delete from x_spb where gg= :gg  ")};
    PreparedStatement insert{QStringLiteral("insert into x_spb(gg,dj,pyzjh) values(:gg,:dj,:pyzjh)")};

    static double price(const QString& text) {
        try {
            return Numbers::toFloat(text);
        } catch (const ConversionError&) {
            return 0;
        }
    }

    bool write(const WorkbookReader& book, int row) {
        const QString name = book.text(row, 1);
        remove.bind("gg", name).exec();
        if (name.isEmpty()) return false;
        insert.bind("gg", name)
            .bind("dj", price(book.text(row, 2)))
            .bind("pyzjh", PinyinInitials(name, PinyinNameKind::Item))
            .exec();
        return true;
    }
};

// One transaction for the whole sheet keeps thousands of rows quick; a savepoint per row lets a
// failing row undo its own delete and keep what the rows before it wrote.
template <typename Rows>
ImportOutcome importRows(const WorkbookReader& book, const ImportProgress& progress) {
    ImportOutcome outcome;
    const int last = book.rowCount();
    InTransaction([&] {
        // Prepared once, and gone before the commit.
        Rows rows;
        PreparedStatement mark(QStringLiteral("savepoint workbookrow"));
        PreparedStatement keep(QStringLiteral("release workbookrow"));
        PreparedStatement undo(QStringLiteral("rollback to workbookrow"));
        for (int row = 2; row <= last; ++row) {
            progress(row);
            mark.exec();
            try {
                if (rows.write(book, row))
                    ++outcome.imported;
                else
                    progress(last); // a row left out shows the bar full
            } catch (const DatabaseError& e) {
                undo.exec();
                keep.exec();
                outcome.failedRow = row;
                outcome.error = e.message();
                return;
            }
            keep.exec();
        }
    });
    return outcome;
}
} // namespace

ImportOutcome ImportStudents(const WorkbookReader& book, const ImportProgress& progress) {
    return importRows<StudentRows>(book, progress);
}

ImportOutcome ImportItems(const WorkbookReader& book, const ImportProgress& progress) {
    return importRows<ItemRows>(book, progress);
}
