#pragma once
#include "TestEnv.h"
#include "frame/TFormmain.h"
#include "widgets/DbGrid.h"
#include "widgets/NamedChild.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

// A program folder of its own with the main window logged in and shown, for driving its pages.
// Without permissions the administrator "086" logs in; with them the operator "a01" (password
// "pw") who holds exactly those. arrange fills the new database before the login, for data that
// the start-up reads.
struct PageSession {
    TestEnv env;
    TFormmain* w = nullptr;

    explicit PageSession(const QString& permissions = QString(),
                         const std::function<void(TestEnv&)>& arrange = {}) {
        if (arrange) arrange(env);
        if (permissions.isNull()) {
            w = env.startMainWindow();
        } else {
            env.addOperator("a01", "pw", permissions, QStringLiteral("王老师"));
            w = env.startMainWindow("a01", "pw");
        }
        w->show();
    }

    // A switch to the page as the user makes it, so that the page's activation runs.
    void open(const QString& page) {
        namedChild<QTabWidget>(w, "pg1")->setCurrentWidget(w->findChild<QWidget*>(page));
    }

    template <typename T> T* control(const QString& name) const { return namedChild<T>(w, name); }

    // A click on a button with the mouse: a refusal or an error ends there, as in the program.
    static void press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void press(const QString& button) const { press(control<QAbstractButton>(button)); }

    // A click on a grid row with the mouse.
    static void clickRow(DbGrid* grid, int row, bool twice = false) {
        const QPoint at = grid->visualRect(grid->model()->index(row, grid->hasRowNumbers() ? 1 : 0)).center();
        if (twice)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // The grid's column of a field, row by row, as shown.
    static QStringList column(const DbGrid* grid, const QString& field) {
        QStringList out;
        const QList<GridColumn> columns = grid->columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == field)
                for (int r = 0; r < grid->model()->rowCount(); ++r)
                    out << grid->model()->index(r, c).data().toString();
        return out;
    }
};
