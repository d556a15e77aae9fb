/*
 * Runs the operator login. run calls FormShow, which opens the database connection, lists the
 * operator numbers from zgxxb in the editable box and centres the dialog, then shows it modally.
 * BitBtn1Click finds the rows with the typed number and checks the password against their stored
 * hashes. On success it sets the operator, the administrator flag and the permissions, and keeps
 * the number in the settings. Enter moves from the number to the password, and from the password
 * to the login; the shared query dbhouse->qcx is closed and cleared before each use.
 */
#include "pages/login/TFormdl.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/SqlError.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/PasswordHash.h"
#include "core/settings/TGlobal.h"
#include "core/text/Pinyin.h"
#include "widgets/FeebookApplication.h"
#include "widgets/GuardedSlot.h"
#include "widgets/PasswordStars.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TFormdl* Formdl = nullptr;
// Registered so that a globals reset forgets the dialog.
static const GlobalsReset resetFormdl([] { Formdl = nullptr; });

TFormdl::TFormdl(QWidget* parent) : QDialog(parent) {
    setObjectName("Formdl");
    setWindowTitle(QStringLiteral("用户登陆"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("员工/用户编号"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The number is kept as typed. Leaving the box, or Enter, puts the list's entry in place of the
    // typed text when the two match by the completer's rule, so that rule must heed letter case;
    // the login itself matches numbers without regard to it.
    ComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    showStarsForPassword(Edit1);
    grid->addWidget(Edit1, 1, 1, 1, 2);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    // No auto-default buttons, so Enter reaches the event filter instead of clicking a button.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn2->setAutoDefault(false);
    grid->addWidget(BitBtn1, 2, 1);
    grid->addWidget(BitBtn2, 2, 2);
    auto* hint =
        new QLabel(QStringLiteral("首次使用请以用户编号086登录，密码为首次启动时设置的管理员密码"), this);
    hint->setObjectName("Label3");
    hint->setWordWrap(true);
    hint->setStyleSheet("color: blue; font-weight: bold;");
    grid->addWidget(hint, 3, 0, 1, 3);
    onClicked(BitBtn1, this, &TFormdl::BitBtn1Click);
    onClicked(BitBtn2, this, &TFormdl::BitBtn2Click);
    ComboBox1->installEventFilter(this);
    Edit1->installEventFilter(this);
}

bool TFormdl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ComboBox1) {
                Edit1->setFocus();
                // Consumed, so the box itself never sees this Enter.
                return true;
            }
            if (watched == Edit1) {
                // The same handler as the 确定 button.
                FeebookApplication::guarded([this] { BitBtn1Click(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormdl::run() {
    // A database that cannot be opened ends the login before the dialog appears.
    if (!FormShow()) return false;
    // While the operator types, not at the first save.
    WarmUpPinyin();
    return Ui::execDialog(this) == QDialog::Accepted;
}

bool TFormdl::FormShow() {
    try {
        dbhouse->connectDatabase();
    } catch (const AppError& e) {
        Ui::message(StartUpFailureMessage(e));
        return false;
    }
    Query* qcx = dbhouse->qcx;
    qcx->close();
    qcx->clear();
    qcx->add("select * from zgxxb order by iid ");
    qcx->open();
    ComboBox1->clear();
    // One entry per row in iid order; a number held by several rows appears as often as it occurs.
    for (qcx->first(); !qcx->eof(); qcx->next())
        ComboBox1->addItem(qcx->asText("py"));
    qcx->close();
    // The number of the last successful login, shown even when it is no longer in the list, since
    // the box is editable.
    ComboBox1->setCurrentText(AppGlobal->strjczy);
    adjustSize();
    // primaryScreen can be null, and then the dialog stays where it is.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    return true;
}

void TFormdl::BitBtn1Click() {
    if (ComboBox1->currentText().isEmpty()) {
        ComboBox1->setFocus();
        Ui::refuse(QStringLiteral("用户编号不能为空"));
    }
    // The password is kept hashed, so the row is found by number and the password checked here.
    Query* qcx = dbhouse->qcx;
    qcx->close();
    qcx->clear();
    qcx->add("select * from zgxxb where py= :py ");
    qcx->setParam("py", ComboBox1->currentText());
    qcx->open();
    bool found = false;
    // Stops at the first row whose hash verifies; with several rows under one number, that row's
    // qxmc becomes the permissions.
    for (qcx->first(); !qcx->eof() && !found; qcx->next())
        if (PasswordHash::verify(Edit1->text(), qcx->asText("mm"))) {
            found = true;
            CurrentPermissions = qcx->asText("qxmc");
        }
    qcx->close();
    if (!found) Ui::refuse(QStringLiteral("用户编号或密码不对！"));
    // The number is remembered in the settings file for the next start.
    if (!TGlobal::canHold(ComboBox1->currentText())) {
        ComboBox1->setFocus();
        Ui::refuse(TGlobal::UnstorableMessage(ComboBox1->currentText()));
    }
    CurrentOperator = ComboBox1->currentText();
    // An exact comparison, unlike CheckAdministrator, which upper-cases the operator first.
    IsAdministrator = ComboBox1->currentText() == "086";
    AppGlobal->strjczy = ComboBox1->currentText();
    // Only strjczy is written back.
    AppGlobal->SaveSettings({&TGlobal::strjczy});
    accept();
}

void TFormdl::BitBtn2Click() {
    // done is called directly, because reject is overridden to do nothing.
    done(QDialog::Rejected);
}
