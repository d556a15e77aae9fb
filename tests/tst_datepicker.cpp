/*
 * Checks the date picker dialog TBrDateForm and the DateButton that opens it from a date field.
 * The first group drives the dialog on its own: its captions and layout, month and year steps that
 * pull the day back to the last of a shorter month, access keys, and arrow keys, Return, Escape
 * and double clicks in the calendar grid. The second group builds a DateField window and checks
 * when DateButton shows its button, what a pick or a cancel writes to the field, and where the
 * focus goes. It also checks that the picker is freed afterwards even when it throws. Pickers
 * reach a test through env.ui.dialogs, where a queued handler receives the dialog and returns its
 * result.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "core/Errors.h"
#include "widgets/DateButton.h"
#include "widgets/NamedChild.h"
#include "widgets/TBrDateForm.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Joins the six labels in order, so 2024-02-29 reads 2024年2月29日 with no zero padding, matching how
// the tests build it with arg.
QString words(const TBrDateForm& f) {
    return f.nf->text() + namedChild<QLabel>(f, "Label1")->text() + f.yf->text() + f.Label3->text() +
           f.rq->text() + namedChild<QLabel>(f, "Label5")->text();
}

// The calendar's grid and the position of the cell showing a day of the shown month.
QTableView* grid(const TBrDateForm& f) {
    // QCalendarWidget draws its days in a QTableView child, found here by type.
    return f.Calendar->findChild<QTableView*>();
}

QPoint cellOf(const TBrDateForm& f, int day) {
    QTableView* view = grid(f);
    // Row 0 of the grid's model holds the weekday names, so the search starts at row 1; days of
    // neighbouring months are not enabled, so a number such as 28 matches only the shown month's
    // day, and a null point means no such day.
    for (int row = 1; row < view->model()->rowCount(); ++row)
        for (int col = 0; col < view->model()->columnCount(); ++col) {
            const QModelIndex index = view->model()->index(row, col);
            if (view->model()->data(index).toInt() == day &&
                (view->model()->flags(index) & Qt::ItemIsEnabled))
                return view->visualRect(index).center();
        }
    return {};
}

bool closedWith(const QDialog& d, QDialog::DialogCode code) {
    // A closed dialog is hidden, and result() tells Accepted from Rejected.
    return !d.isVisible() && d.result() == code;
}

void showActive(QWidget* w) {
    // Key clicks and QApplication::focusWidget() need an active window, so the tests wait until it
    // is.
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A window with a date field, its ">>>" button and a field after it.
struct DateField {
    QWidget window;
    // The three widgets are children of window and are freed with it.
    QLineEdit* edit = new QLineEdit(&window);
    QPushButton* button = new QPushButton(">>>", &window);
    QLineEdit* next = new QLineEdit(&window);
    // Built in the constructor, since it needs all three widgets first.
    DateButton* dateButton;

    explicit DateField(bool showOnFocus = true, bool focusAfter = true) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(next);
        // Without focusAfter no widget is passed, and a pick then leaves the focus where it was.
        dateButton = new DateButton(edit, button, focusAfter ? next : nullptr, showOnFocus);
        // A date far from today and from every date the handlers choose, so an unchanged field can
        // be told apart.
        edit->setText("2020-05-06");
        next->setFocus(); // the window opens with the focus elsewhere
        showActive(&window);
    }
};
} // namespace

class TestDatePicker : public TestCases {
    Q_OBJECT
private slots:
    void dialogOpensOnToday() {
        TBrDateForm f;
        QCOMPARE(f.windowTitle(), QString("选择日期"));
        QCOMPARE(f.PickedDate(), QDate::currentDate());
        const QDate today = QDate::currentDate();
        QCOMPARE(words(f), QString("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
        QStringList captions;
        for (QPushButton* b : {f.prioryear, f.nextyear, f.PrevMonthBtn, f.NextMonthBtn, f.OKBtn, f.cancelBtn})
            captions << b->objectName() + "=" + b->text();
        QCOMPARE(captions, (QStringList{"prioryear=上年&P", "nextyear=下年&N", "PrevMonthBtn=上月&S",
                                        "NextMonthBtn=下月&X", "OKBtn=确定&Y", "cancelBtn=关闭&C "}));
        QVERIFY(f.OKBtn->isDefault());
        QCOMPARE(f.Calendar->firstDayOfWeek(), Qt::Sunday);
        showActive(&f);
        // The grid inside Calendar has the focus on opening, so arrow keys work at once.
        QVERIFY(f.Calendar->isAncestorOf(QApplication::focusWidget()));
        // The six buttons stand in one column, top to bottom in this order, to the right of the
        // calendar.
        QVERIFY(f.prioryear->y() < f.nextyear->y() && f.nextyear->y() < f.PrevMonthBtn->y());
        QVERIFY(f.NextMonthBtn->y() < f.OKBtn->y() && f.OKBtn->y() < f.cancelBtn->y());
        QVERIFY(f.OKBtn->x() > f.Calendar->x() + f.Calendar->width() - 1);
    }

    void navigation_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("expected");
        // A step keeps the day when the target month has it and otherwise takes that month's last
        // day: 31 Jan 2024 plus one month is 29 Feb because 2024 is a leap year.
        QTest::newRow("31 Jan -> 下月 -> 29 Feb (leap)")
            << QDate(2024, 1, 31) << "NextMonthBtn" << QDate(2024, 2, 29);
        QTest::newRow("31 Jan -> 下月 -> 28 Feb")
            << QDate(2023, 1, 31) << "NextMonthBtn" << QDate(2023, 2, 28);
        QTest::newRow("31 May -> 上月 -> 30 Apr")
            << QDate(2024, 5, 31) << "PrevMonthBtn" << QDate(2024, 4, 30);
        QTest::newRow("31 Mar -> 上月 -> 29 Feb")
            << QDate(2024, 3, 31) << "PrevMonthBtn" << QDate(2024, 2, 29);
        QTest::newRow("December -> 下月 -> January")
            << QDate(2024, 12, 15) << "NextMonthBtn" << QDate(2025, 1, 15);
        QTest::newRow("January -> 上月 -> December")
            << QDate(2024, 1, 9) << "PrevMonthBtn" << QDate(2023, 12, 9);
        QTest::newRow("下年 keeps month and day") << QDate(2024, 3, 7) << "nextyear" << QDate(2025, 3, 7);
        QTest::newRow("上年 keeps month and day") << QDate(2024, 3, 7) << "prioryear" << QDate(2023, 3, 7);
        QTest::newRow("29 Feb -> 下年 -> 28 Feb") << QDate(2024, 2, 29) << "nextyear" << QDate(2025, 2, 28);
        QTest::newRow("29 Feb -> 上年 -> 28 Feb") << QDate(2024, 2, 29) << "prioryear" << QDate(2023, 2, 28);
    }
    void navigation() {
        QFETCH(QDate, start);
        QFETCH(QString, button);
        QFETCH(QDate, expected);
        TBrDateForm f;
        f.setDate(start);
        // findChild matches the objectName, so the button column must hold the buttons' object
        // names.
        QTest::mouseClick(f.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(f.PickedDate(), expected);
        // The calendar turns to the new month and the labels follow the picked date.
        QCOMPARE(f.Calendar->monthShown(), expected.month());
        QCOMPARE(words(f),
                 QString("%1年%2月%3日").arg(expected.year()).arg(expected.month()).arg(expected.day()));
    }

    void accessKeys() {
        TBrDateForm f;
        f.setDate(QDate(2024, 1, 31));
        showActive(&f);
        // Alt with the letter after & in each caption: X is 下月, N 下年, S 上月, P 上年, Y 确定 and C 关闭.
        QTest::keyClick(&f, Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(f.PickedDate(), QDate(2024, 2, 29));
        QTest::keyClick(&f, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(f.PickedDate(), QDate(2025, 2, 28));
        QTest::keyClick(&f, Qt::Key_S, Qt::AltModifier);
        // The day stays 28 once it has passed February: 31 Jan 2024, 29 Feb 2024, 28 Feb 2025, 28
        // Jan 2025, then 28 Jan 2024.
        QTRY_COMPARE(f.PickedDate(), QDate(2025, 1, 28));
        QTest::keyClick(&f, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(f.PickedDate(), QDate(2024, 1, 28));
        QTest::keyClick(&f, Qt::Key_Y, Qt::AltModifier);
        QTRY_VERIFY(closedWith(f, QDialog::Accepted));

        TBrDateForm g;
        showActive(&g);
        QTest::keyClick(&g, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(closedWith(g, QDialog::Rejected));
    }

    void keysInTheCalendar() {
        TBrDateForm f;
        f.setDate(QDate(2024, 3, 7));
        showActive(&f);
        QWidget* cells = QApplication::focusWidget();
        // From 2024-03-07, Right gives the 8th and Down one week later, the 15th.
        QTest::keyClick(cells, Qt::Key_Right);
        QTest::keyClick(cells, Qt::Key_Down);
        QCOMPARE(f.PickedDate(), QDate(2024, 3, 15));
        QCOMPARE(f.rq->text(), QString("15"));
        // The grid holds the shown month only: no arrow key leaves it.
        f.setDate(QDate(2024, 3, 31));
        // Down from 31 March would reach 7 April, so the date stays.
        QTest::keyClick(cells, Qt::Key_Down);
        QCOMPARE(f.PickedDate(), QDate(2024, 3, 31));
        // Return in the grid confirms, like 确定.
        QTest::keyClick(cells, Qt::Key_Return);
        QVERIFY(closedWith(f, QDialog::Accepted));
        QCOMPARE(f.PickedDate(), QDate(2024, 3, 31));

        TBrDateForm g;
        showActive(&g);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(closedWith(g, QDialog::Rejected));
    }

    void navigationButtonsLeaveTheKeysToTheCalendar() {
        TBrDateForm f;
        f.setDate(QDate(2024, 1, 31));
        showActive(&f);
        QWidget* cells = QApplication::focusWidget();
        // 31 Jan 2024, then 下月 gives 29 Feb 2024 and 上年 28 Feb 2023; the grid keeps the focus
        // through both clicks, so Left then gives 27 Feb 2023.
        QTest::mouseClick(f.NextMonthBtn, Qt::LeftButton);
        QTest::mouseClick(f.prioryear, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), cells);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(f.PickedDate(), QDate(2023, 2, 27));
    }

    void doubleClickConfirmsThatDay() {
        TBrDateForm f;
        f.setDate(QDate(2024, 3, 7));
        showActive(&f);
        QWidget* viewport = grid(f)->viewport();
        const QPoint cell = cellOf(f, 21);
        QVERIFY(!cell.isNull());
        // One click selects the cell's day without closing; the double click on the same cell then
        // accepts it.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
        QCOMPARE(f.PickedDate(), QDate(2024, 3, 21));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell);
        QVERIFY(closedWith(f, QDialog::Accepted));
        QCOMPARE(f.PickedDate(), QDate(2024, 3, 21));
    }

    void cellsWithoutADayCannotBeSelected() {
        TBrDateForm f;
        f.setDate(QDate(2024, 3, 7)); // 1 March 2024 is a Friday: the first row starts in February
        showActive(&f);
        QTableView* view = grid(f);
        // With Sunday first, row 1 holds Sunday 25 to Thursday 29 February before Friday 1 March,
        // so its column 0 is 25 February.
        const QModelIndex firstCell = view->model()->index(1, 0);
        QVERIFY(!(view->model()->flags(firstCell) & Qt::ItemIsEnabled));
        // A click on that disabled cell leaves the picked date as it was.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(firstCell).center());
        QCOMPARE(f.PickedDate(), QDate(2024, 3, 7));
    }

    void buttonShowsWithItsField() {
        DateField field;
        // The field has not had the focus yet, so the button starts hidden.
        QVERIFY(!field.button->isVisible());
        field.edit->setFocus();
        QVERIFY(field.button->isVisible());
        field.next->setFocus();
        QVERIFY(!field.button->isVisible());
        field.edit->setFocus();
        // Moving from the field to its own button keeps the button shown.
        field.button->setFocus();
        QVERIFY(field.button->isVisible());
        // Leaving the button keeps it until the picker has run or the field is left again.
        field.next->setFocus();
        QVERIFY(field.button->isVisible());
        field.edit->setFocus();
        field.next->setFocus();
        QVERIFY(!field.button->isVisible());
    }

    void buttonCanHideWhenItLosesTheFocus() {
        DateField field;
        // With this set, leaving the button hides it at once instead of waiting for the field to
        // be left again.
        field.dateButton->setHideWhenButtonLosesFocus(true);
        field.edit->setFocus();
        field.button->setFocus();
        QVERIFY(field.button->isVisible());
        field.next->setFocus();
        QVERIFY(!field.button->isVisible());
    }

    void pickWritesTheDay() {
        TestEnv env;
        DateField field;
        field.edit->setFocus();
        QPointer<QDialog> picker;
        // The handler acts as the user: it receives the picker and returns the result that
        // DateButton goes on with.
        env.ui.dialogs.enqueue([&](QDialog* d) {
            picker = d;
            auto* f = qobject_cast<TBrDateForm*>(d);
            // Opens on today, not on the field's date.
            if (f->PickedDate() != QDate::currentDate()) return -1;
            f->setDate(QDate(2024, 1, 31));
            // 31 Jan 2024 with 下月 gives 29 Feb 2024, written to the field as 2024-02-29.
            f->NextMonthBtn->click();
            f->OKBtn->click();
            return f->result();
        });
        QTest::mouseClick(field.button, Qt::LeftButton);
        QVERIFY(env.ui.unexpected.isEmpty());
        QCOMPARE(field.edit->text(), QString("2024-02-29"));
        // QPointer turns null once the picker is deleted, so this checks that DateButton frees it
        // after use.
        QVERIFY(picker.isNull());
        QVERIFY(!field.button->isVisible());
        // After a pick the button hides and the focus moves to the widget given as focusAfter.
        QCOMPARE(QApplication::focusWidget(), field.next);
    }

    void cancelLeavesTheField_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("关闭") << false;
    }
    void cancelLeavesTheField() {
        QFETCH(bool, escape);
        TestEnv env;
        DateField field;
        field.edit->setFocus();
        QPointer<QDialog> picker;
        env.ui.dialogs.enqueue([&](QDialog* d) {
            picker = d;
            auto* f = qobject_cast<TBrDateForm*>(d);
            // The month step is a change made inside the picker that the cancel must throw away.
            f->NextMonthBtn->click();
            // Escape goes to the focus widget, which needs the picker active.
            showActive(f);
            if (escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                f->cancelBtn->click();
            return f->result();
        });
        field.dateButton->click();
        QCOMPARE(field.edit->text(), QString("2020-05-06"));
        QVERIFY(picker.isNull());
        QVERIFY(!field.button->isVisible());
    }

    void errorStillFreesThePickerAndHidesTheButton() {
        TestEnv env;
        DateField field;
        field.edit->setFocus();
        QPointer<QDialog> picker;
        env.ui.dialogs.enqueue([&](QDialog* d) -> int {
            picker = d;
            // The exception leaves the handler while the picker is open and must reach the caller
            // of click().
            throw DatabaseError("disk I/O error");
        });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, field.dateButton->click());
        // Even on that way out, the picker is deleted, the button hidden and the field unchanged.
        QVERIFY(picker.isNull());
        QVERIFY(!field.button->isVisible());
        QCOMPARE(field.edit->text(), QString("2020-05-06"));
    }

    void alwaysVisibleButtonStays() {
        TestEnv env;
        // showOnFocus false keeps the button shown at all times, and focusAfter false gives
        // DateButton no widget to move the focus to.
        DateField field(false, false);
        QVERIFY(field.button->isVisible());
        field.edit->setFocus();
        field.next->setFocus();
        QVERIFY(field.button->isVisible());
        env.ui.dialogs.enqueue([](QDialog* d) {
            auto* f = qobject_cast<TBrDateForm*>(d);
            // Returning Accepted without pressing 确定 is enough: the field takes PickedDate, here
            // 2023-12-05.
            f->setDate(QDate(2023, 12, 5));
            return int(QDialog::Accepted);
        });
        field.dateButton->click();
        QCOMPARE(field.edit->text(), QString("2023-12-05"));
        QVERIFY(field.button->isVisible());
        QCOMPARE(QApplication::focusWidget(), field.next); // no focus move asked for
    }
};

FEEBOOK_TEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
