/*
 * Dialog that deletes the payments, receipt lines and receipts whose dates fall in a typed range.
 * FormShow fills in the last 30 days. 确定 checks both dates and asks for confirmation. It then runs
 * the three deletes in one transaction, moving the progress bar after each. On any exception the
 * bar returns to 0 and the exception passes on; on success a message is shown and the dialog is
 * accepted.
 */
#include "pages/backup/TFormqcsj.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/text/Numbers.h"
#include "widgets/DateButton.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TFormqcsj::TFormqcsj(QWidget* parent) : QDialog(parent) {
    setObjectName("Formqcsj");
    setWindowTitle(QStringLiteral("清除数据"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("清除日期从"), this), 0, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    BitBtn3 = dialogButton("BitBtn3", ">>>", this);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(BitBtn3, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("到"), this), 0, 3);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    BitBtn4 = dialogButton("BitBtn4", ">>>", this);
    grid->addWidget(Edit2, 0, 4);
    grid->addWidget(BitBtn4, 0, 5);
    // The >>> buttons are hidden, though each still gets its DateButton below.
    BitBtn3->hide();
    BitBtn4->hide();
    auto* row = new QHBoxLayout;
    BitBtn1 = dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = dialogButton("BitBtn2", QStringLiteral("取消"), this);
    row->addStretch(1);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    grid->addLayout(row, 1, 0, 1, 6);
    pg1 = new QProgressBar(this);
    pg1->setObjectName("pg1");
    pg1->setRange(0, 100);
    pg1->setValue(0);
    grid->addWidget(pg1, 2, 0, 1, 6);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    date1 = new DateButton(Edit1, BitBtn3, Edit2);
    date2 = new DateButton(Edit2, BitBtn4);
    onClicked(BitBtn1, this, &TFormqcsj::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormqcsj::FormShow() {
    const QDate today = QDate::currentDate();
    Edit1->setText(Numbers::formatDate(today.addDays(-30)));
    Edit2->setText(Numbers::formatDate(today));
}

void TFormqcsj::BitBtn1Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) Ui::refuse(QStringLiteral("日期不能为空！"));
    if (!Ui::ask(QStringLiteral("您确定要清除本日期段的数据吗？"))) return;
    const QDate from = Numbers::toDate(Edit1->text());
    const QDate to = Numbers::toDate(Edit2->text());
    // Events are processed without user input, so the bar repaints between deletes while no click
    // can act in the middle of the transaction.
    auto step = [this](int percent) {
        pg1->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    step(0);
    // All three tables or none, under the write lock from the start as every write of the program.
    try {
        InTransaction([&] {
            // The bar reads 10, 70 and then 100 as each delete finishes; x_djb is filtered on its
            // drq column rather than djrq.
            const std::pair<const char*, int> statements[] = {
                {"delete from x_hkb where djrq>= :rq0 and djrq<= :rq1 ", 10},
                {"delete from x_djmxb where djrq>= :rq0 and djrq<= :rq1 ", 70},
                {"delete from x_djb where drq>= :rq0 and drq<= :rq1 ", 100},
            };
            for (const auto& [sql, percent] : statements) {
                ExecQuery(dbhouse->qup, QString::fromLatin1(sql), {{"rq0", from}, {"rq1", to}});
                step(percent);
            }
        });
    } catch (...) {
        pg1->setValue(0);
        throw;
    }
    Ui::message(QStringLiteral("数据清除成功！"));
    accept();
}
