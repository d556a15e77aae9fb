/*
 * Shows a fixed-size support dialog with the program's name, contact lines, a read-only website
 * field and two buttons. 返回 closes the dialog by rejecting it, and 自动升级 runs a progress-bar
 * animation. The animation waits through the replaceable Pause pointer and lets queued events run
 * after each step, so the bar repaints between the pauses.
 */
#include "pages/support/TFormzxbz.h"
#include "core/Ui.h"
#include "core/data/Tdbhouse.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Sleeps on the calling thread, so nothing repaints while the pause lasts.
void blockingPause(int ms) {
    QThread::msleep(ms);
}

void processMessages() {
    QCoreApplication::processEvents();
}
} // namespace

void (*TFormzxbz::Pause)(int ms) = blockingPause;
// Hands GlobalsReset a reset that puts the blocking pause back in place of any replacement.
static const GlobalsReset resetPause([] { TFormzxbz::Pause = blockingPause; });

TFormzxbz::TFormzxbz(QWidget* parent) : QDialog(parent) {
    setObjectName("Formzxbz");
    setWindowTitle(QStringLiteral("在线技术支持"));
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without the usual window
    // buttons, which leaves 返回 as the button that closes the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panel);
    auto* grid = new QGridLayout(panel);

    Label7 = new QLabel(QStringLiteral("琮岫学生报名收费管理软件"), panel);
    Label7->setObjectName("Label7");
    QFont big = Label7->font();
    // The program's name is shown six points larger than the label's default font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label7->setFont(big);
    grid->addWidget(Label7, 0, 0, 1, 2);

    const std::pair<const char*, const char*> contacts[] = {
        {"Label1", "技术支持邮箱：support@feebook.example"},
        {"Label9", "销售服务邮箱：sales@feebook.example"},
        {"Label8", "技术支持QQ：见随软件提供的服务卡"},
        {"Label2", "客服QQ：见随软件提供的服务卡"},
        {"Label5", "服务电话：见随软件提供的服务卡（工作日 9:00-17:00）"},
        {"Label10", "售后电话：见随软件提供的服务卡"},
        {"Label6", "如需按贵校要求定制或修改功能，请与开发商联系。"},
    };
    int row = 1;
    for (const auto& [name, text] : contacts) {
        auto* l = new QLabel(QString::fromUtf8(text), panel);
        l->setObjectName(name);
        // Selectable by mouse so a contact line can be copied.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, row++, 0, 1, 2);
    }

    Label17 = new QLabel(QStringLiteral("开发商网站"), panel);
    Label17->setObjectName("Label17");
    Label17->setCursor(Qt::PointingHandCursor);
    Edit1 = new QLineEdit(QStringLiteral("https://www.feebook.example"), panel);
    Edit1->setObjectName("Edit1");
    // Read-only and frameless, so the field reads like a label but its text can still be selected
    // and copied.
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    grid->addWidget(Label17, row, 0);
    grid->addWidget(Edit1, row++, 1);

    pg1 = new QProgressBar(panel);
    pg1->setObjectName("pg1");
    // Hidden until the animation shows it.
    pg1->hide();
    grid->addWidget(pg1, row++, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    BitBtn6 = dialogButton("BitBtn6", QStringLiteral("自动升级"), panel);
    BitBtn3 = dialogButton("BitBtn3", QStringLiteral("返回"), panel);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn6);
    buttons->addWidget(BitBtn3);
    grid->addLayout(buttons, row, 0, 1, 2);
    // The dialog takes the size of its contents and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    onClicked(BitBtn6, this, &TFormzxbz::BitBtn6Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// Shows progress only; nothing on the computer changes.
void TFormzxbz::BitBtn6Click() {
    pg1->setMaximum(100);
    pg1->setValue(0);
    pg1->show();
    // Lets the bar appear at 0 before the first pause blocks the window.
    processMessages();
    // Each step waits and then moves the bar: 2000 ms then 30, 1000 ms then 60, 700 ms then 100.
    // With the final 500 ms pause the animation lasts 4.2 s.
    const std::pair<int, int> steps[] = {{2000, 30}, {1000, 60}, {700, 100}};
    for (const auto& [ms, position] : steps) {
        Pause(ms);
        pg1->setValue(position);
        processMessages();
    }
    Pause(500);
    // The bar is hidden again before the completion message.
    pg1->hide();
    processMessages();
    Ui::message(QStringLiteral("已升级完成！"));
}
