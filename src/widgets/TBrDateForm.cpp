/*
 * Lays out a fixed-size date dialog: labels spelling out year, month and day above a calendar with
 * no navigation bar, and a column of buttons beside them. Every move, whether from a button or
 * from setDate, goes through setDate. setDate narrows the calendar to one month, selects the date
 * and refreshes the labels. Enter in the calendar or a double click on the selected day clicks 确定,
 * which accepts. 关闭 rejects, and callers read PickedDate afterwards.
 */
#include "widgets/TBrDateForm.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QLabel* addLabel(QWidget* parent, QHBoxLayout* line, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    line->addWidget(label);
    return label;
}

QPushButton* addButton(QWidget* parent, QVBoxLayout* column, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter in the calendar confirms: only 确定 is a default button. Enter on 关闭 closes.
    button->setAutoDefault(false);
    column->addWidget(button);
    return button;
}
} // namespace

TBrDateForm::TBrDateForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("BrDateForm");
    setWindowTitle(QStringLiteral("选择日期"));
    QFont windowFont(font());
    // Families are tried in order, so the font falls back to a later name where an earlier one is
    // not installed.
    windowFont.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
    windowFont.setPointSize(9);
    // The dialog's font is bold, but every control listed below gets the same face without bold.
    windowFont.setBold(true);
    setFont(windowFont);
    QFont controlFont(windowFont);
    controlFont.setBold(false);

    auto* words = new QHBoxLayout;
    nf = addLabel(this, words, "nf", QString());
    Label1 = addLabel(this, words, "Label1", QStringLiteral("年"));
    yf = addLabel(this, words, "yf", QString());
    Label3 = addLabel(this, words, "Label3", QStringLiteral("月"));
    rq = addLabel(this, words, "rq", QString());
    Label5 = addLabel(this, words, "Label5", QStringLiteral("日"));
    words->addStretch();

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName("Calendar");
    // Chinese day names in the header, with weeks starting on Sunday.
    Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // With the bar hidden, the side buttons are the only way to change month or year.
    Calendar->setNavigationBarVisible(false);
    // Days outside the shown month are drawn in the disabled text colour: make it invisible.
    QPalette cells = Calendar->palette();
    cells.setColor(QPalette::Disabled, QPalette::Text, Qt::transparent);
    Calendar->setPalette(cells);

    auto* buttons = new QVBoxLayout;
    prioryear = addButton(this, buttons, "prioryear", QStringLiteral("上年&P"));
    nextyear = addButton(this, buttons, "nextyear", QStringLiteral("下年&N"));
    PrevMonthBtn = addButton(this, buttons, "PrevMonthBtn", QStringLiteral("上月&S"));
    NextMonthBtn = addButton(this, buttons, "NextMonthBtn", QStringLiteral("下月&X"));
    OKBtn = addButton(this, buttons, "OKBtn", QStringLiteral("确定&Y"));
    cancelBtn = addButton(this, buttons, "cancelBtn", QStringLiteral("关闭&C "));
    buttons->addStretch();
    // Flat buttons take no focus: the calendar keeps its arrow keys and Enter after a click.
    for (QPushButton* flat : {prioryear, nextyear, PrevMonthBtn, NextMonthBtn}) {
        flat->setFlat(true);
        flat->setFocusPolicy(Qt::NoFocus);
    }
    OKBtn->setDefault(true);

    for (QWidget* control :
         std::initializer_list<QWidget*>{nf, Label1, yf, Label3, rq, Label5, Calendar, prioryear, nextyear,
                                         PrevMonthBtn, NextMonthBtn, OKBtn, cancelBtn})
        control->setFont(controlFont);

    auto* grid = new QGridLayout(this);
    grid->addLayout(words, 0, 0);
    grid->addWidget(Calendar, 1, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    // SetFixedSize keeps the dialog at its layout's size hint, so it cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(prioryear, &QPushButton::clicked, this, &TBrDateForm::prioryearClick);
    connect(nextyear, &QPushButton::clicked, this, &TBrDateForm::nextyearClick);
    connect(PrevMonthBtn, &QPushButton::clicked, this, &TBrDateForm::PrevMonthBtnClick);
    connect(NextMonthBtn, &QPushButton::clicked, this, &TBrDateForm::NextMonthBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::CalendarChange);
    // Emitted for Enter in the calendar and for a double click on the selected day.
    connect(Calendar, &QCalendarWidget::activated, this, &TBrDateForm::CalendarDblClick);

    setDate(QDate::currentDate());
}

QDate TBrDateForm::PickedDate() const {
    return Calendar->selectedDate();
}

void TBrDateForm::setDate(const QDate& date) {
    if (!date.isValid()) return;
    // Only the shown month's days can be selected (the neighbours' days are out of range and
    // not drawn, see the palette).
    const QDate first(date.year(), date.month(), 1);
    // For a date in a 30-day month the range runs from day 1 to first.addDays(29). The range is
    // set before the selection because the new date may lie outside the old month's range.
    Calendar->setDateRange(first, first.addDays(date.daysInMonth() - 1));
    Calendar->setSelectedDate(date);
    // Shows that month's page, since the hidden navigation bar offers no other way there.
    Calendar->setCurrentPage(date.year(), date.month());
    // The labels are set here directly, because selectionChanged need not fire when the date does
    // not change. In the constructor, for example, the calendar already holds today.
    CalendarChange();
}

// QDate keeps the day where the target month has it and otherwise takes the month's last day:
// 31 May -> 30 April, 29 February -> 28 February of a common year.
void TBrDateForm::prioryearClick() {
    setDate(PickedDate().addYears(-1));
}
void TBrDateForm::nextyearClick() {
    setDate(PickedDate().addYears(1));
}
void TBrDateForm::PrevMonthBtnClick() {
    // Each step starts from the current selection, so repeated clicks move on from where the last
    // one landed.
    setDate(PickedDate().addMonths(-1));
}
void TBrDateForm::NextMonthBtnClick() {
    setDate(PickedDate().addMonths(1));
}

void TBrDateForm::CalendarChange() {
    const QDate d = PickedDate();
    // Plain numbers without leading zeros: March shows as 3.
    nf->setText(QString::number(d.year()));
    yf->setText(QString::number(d.month()));
    rq->setText(QString::number(d.day()));
}

void TBrDateForm::CalendarDblClick() {
    // Goes through the button's click, so the same accept path runs as for 确定.
    OKBtn->click();
}

void TBrDateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // After the base class has handled the show, the dialog is centred on the available area of
    // its screen each time it appears.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // The calendar takes the focus so its arrow keys and Enter work at once.
    Calendar->setFocus();
}

bool TBrDateForm::event(QEvent* event) {
    // The labels are refreshed whenever the dialog becomes the active window.
    if (event->type() == QEvent::WindowActivate) CalendarChange();
    return QDialog::event(event);
}

void TBrDateForm::keyPressEvent(QKeyEvent* event) {
    // Enter that reaches the dialog first puts the focus on 确定; the base class then handles the
    // key, and QDialog presses its default button for Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) OKBtn->setFocus();
    QDialog::keyPressEvent(event);
}
