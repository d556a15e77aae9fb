/*
 * Imports students or fee items from an .xls workbook the user picks, after a confirmation
 * question. The two link labels open the folder of sample workbooks, and they reach their handlers
 * through the dialog's event filter. Both import buttons go through importWorkbook. It reads the
 * workbook and runs ImportStudents or ImportItems with a callback that moves pg1. It then has the
 * shared queries reopened and reports either the first failed row or success. pg1 is set back to 0
 * when the importer throws, when a row failed, and after success.
 */
#include "pages/accounts/basedata/TFormdyzl.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/QueryCalls.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/xls/WorkbookReader.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"
#include "widgets/WaitCursor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// The text is bold in the given colour; a link is also underlined and shows a pointing hand.
QLabel* label(QWidget* parent, const char* name, const QString& caption, const QString& color, bool link) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    f.setUnderline(link);
    l->setFont(f);
    l->setStyleSheet("color: " + color);
    if (link) l->setCursor(Qt::PointingHandCursor);
    return l;
}
} // namespace

TFormdyzl::TFormdyzl(QWidget* owner) : QDialog(owner) {
    setObjectName("Formdyzl");
    setWindowTitle(QStringLiteral("导入资料信息"));
    // No close box: "返回" closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label1 = label(this, "Label1", QStringLiteral("导入项目名称信息格式"), "blue", true);
    Label2 = label(this, "Label2", QStringLiteral("姓名导入格式"), "blue", true);
    Label5 =
        label(this, "Label5",
              QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的"
                             "资料档案中，请严格参照"),
              "red", false);
    Label6 = label(this, "Label6",
                   QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"), "red",
                   false);
    // QLabel emits no click signal, so the labels' mouse releases are watched here instead.
    for (QLabel* l : {Label1, Label2})
        l->installEventFilter(this);
    spSkinButton1 = dialogButton("spSkinButton1", QStringLiteral("导入姓名"), this);
    spSkinButton2 = dialogButton("spSkinButton2", QStringLiteral("导入项目名称"), this);
    spSkinButton5 = dialogButton("spSkinButton5", QStringLiteral("返回"), this);
    pg1 = new QProgressBar(this);
    pg1->setObjectName("pg1");
    pg1->setValue(0);

    auto* layout = new QVBoxLayout(this);
    auto* links = new QHBoxLayout;
    links->addWidget(Label1);
    links->addStretch(1);
    links->addWidget(Label2);
    layout->addLayout(links);
    layout->addWidget(Label5);
    layout->addWidget(Label6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {spSkinButton1, spSkinButton2, spSkinButton5})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(pg1);

    onClicked(spSkinButton1, this, &TFormdyzl::spSkinButton1Click);
    onClicked(spSkinButton2, this, &TFormdyzl::spSkinButton2Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormdyzl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label1) Label1Click();
        if (watched == Label2) Label2Click();
    }
    // The release is still passed on to QDialog, not consumed.
    return QDialog::eventFilter(watched, event);
}

void TFormdyzl::Label1Click() {
    Ui::openFolder(AppPaths::programFolder() + QStringLiteral("导入模板"));
}

void TFormdyzl::Label2Click() {
    Label1Click();
}

void TFormdyzl::spSkinButton1Click() {
    importWorkbook(QStringLiteral("您确定要导入客户信息吗"), ImportStudents,
                   [] { OpenQuery(dbhouse->qdw, "select * from x_dwmcb order by iid "); });
}

void TFormdyzl::spSkinButton2Click() {
    importWorkbook(QStringLiteral("您确定要导入商品信息吗"), ImportItems, [] {
        OpenQuery(dbhouse->qcp, "select * from x_spb order by iid ");
        dbhouse->qcx->close();
    });
}

void TFormdyzl::importWorkbook(const QString& question, Importer importer,
                               const std::function<void()>& refresh) {
    // Declining the question or the file dialog ends the import with nothing read or written.
    if (!Ui::ask(question)) return;
    const QString fileName =
        Ui::openFileName(QString(), AppPaths::programFolder(), QStringLiteral("excel|*.xls"));
    if (fileName.isEmpty()) return;
    const WaitCursor wait;
    // A file that is no readable workbook ends here, before anything is written.
    const WorkbookReader book(fileName);
    // An empty sheet has no rows, and a range of 0..0 would show a running bar.
    pg1->setRange(0, qMax(1, book.rowCount()));
    pg1->setValue(0);
    ImportOutcome outcome;
    try {
        // importRows reports rows 2 to the last, and the last again for any row left out. For a
        // sheet of 50 rows the bar runs from 2 to 50 on a range of 0 to 50.
        outcome = importer(book, [this](int position) { pg1->setValue(position); });
    } catch (...) {
        pg1->setValue(0);
        throw;
    }
    // The grid is refreshed before a failure is reported, so it shows the rows written before the
    // failed one.
    refresh();
    if (outcome.failedRow != 0) {
        pg1->setValue(0);
        // For example, say rows 2 to 6 were handled, one of them left out for an empty key, and
        // row 7 failed. The message then names row 7 and 4 imported rows.
        throw DatabaseError(
            QStringLiteral("第%1行没有导入：%2\n已导入%3行，第%1行及其后的行都没有导入。")
                .arg(QString::number(outcome.failedRow), outcome.error, QString::number(outcome.imported)));
    }
    Ui::message(QStringLiteral("导入成功！"));
    // Unreadable cells do not stop the import; they are listed after the success message.
    if (!book.unreadableCells().isEmpty())
        Ui::message(QStringLiteral("工作簿中这些单元格的内容无法读取，已按空白导入：%1")
                        .arg(book.unreadableCells().join(QStringLiteral("、"))),
                    QString(), MessageIcon::Warning);
    pg1->setValue(0);
}
