/*
 * Backup and restore dialog. Radio buttons pick one of three modes: back up to the default folder,
 * back up to a chosen folder, or restore from a chosen .mdb file. The dialog also holds the
 * automatic backup folder kept in the settings. Each radio toggle enables only its own mode's
 * fields. An event filter limits what is typed into the folder field, and shows the file button
 * only while the restore field or that button has focus. 备份 copies the open database to
 * pkwDemo.mdb in the folder. 恢复 loads a chosen file, closes every query and writes its rows into
 * the open connection. Every close goes through done, which saves the automatic folder.
 */
#include "pages/backup/TFormxtbf.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "core/data/DatabaseFiles.h"
#include "core/data/SqlError.h"
#include "core/data/Tdbhouse.h"
#include "core/settings/AppPaths.h"
#include "core/settings/TGlobal.h"
#include "pages/backup/TFormqdlj2.h"
#include "pages/backup/Tqdljfm.h"
#include "widgets/DialogButton.h"
#include "widgets/GuardedSlot.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TFormxtbf* Formxtbf = nullptr;
// The registered resetter puts the pointer back to null.
static const GlobalsReset resetFormxtbf([] { Formxtbf = nullptr; });

namespace {
const QString Tip = QStringLiteral("提示");
const QString RestoreFailed =
    QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!");

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}
} // namespace

TFormxtbf::TFormxtbf(QWidget* parent) : QDialog(parent) {
    setObjectName("Formxtbf");
    setWindowTitle(QStringLiteral("数据备份与恢复"));
    auto* grid = new QGridLayout(this);
    RadioButton1 = new QRadioButton(QStringLiteral("备份到系统默认路径"), this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("备份到指定路径"), this);
    RadioButton2->setObjectName("RadioButton2");
    rb3 = new QRadioButton(QStringLiteral("数据恢复时需选择的源数据路径"), this);
    rb3->setObjectName("rb3");
    grid->addWidget(RadioButton1, 0, 0, 1, 3);
    grid->addWidget(RadioButton2, 1, 0, 1, 3);
    Label1 = new QLabel(QStringLiteral("路径:"), this);
    Label1->setObjectName("Label1");
    Edit1 = edit("Edit1", this);
    // RadioButton1 is checked before its toggle is connected, so its disabled state is set here
    // directly instead of by RadioButton1Click.
    Edit1->setEnabled(false);
    BitBtn4 = dialogButton("BitBtn4", "...", this);
    BitBtn4->setEnabled(false);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    grid->addWidget(BitBtn4, 2, 2);
    grid->addWidget(rb3, 3, 0, 1, 3);
    Edit2 = edit("Edit2", this);
    Edit2->setEnabled(false);
    BitBtn5 = dialogButton("BitBtn5", "...", this);
    // Stays hidden until Edit2 takes focus; see eventFilter.
    BitBtn5->hide();
    grid->addWidget(Edit2, 4, 1);
    grid->addWidget(BitBtn5, 4, 2);

    auto* row = new QHBoxLayout;
    BitBtn1 = dialogButton("BitBtn1", QStringLiteral("备份"), this);
    BitBtn2 = dialogButton("BitBtn2", QStringLiteral("恢复"), this);
    BitBtn3 = dialogButton("BitBtn3", QStringLiteral("关闭"), this);
    row->addStretch(1);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    row->addWidget(BitBtn3);
    grid->addLayout(row, 5, 0, 1, 3);

    GroupBox44 =
        new QGroupBox(QStringLiteral("自动备份目录设置(退出软件时，会自动备份到指定的目录下)"), this);
    GroupBox44->setObjectName("GroupBox44");
    auto* auto_ = new QHBoxLayout(GroupBox44);
    auto* label237 = new QLabel(QStringLiteral("自动备份目录"), GroupBox44);
    label237->setObjectName("Label237");
    Edit213 = edit("Edit213", GroupBox44);
    BitBtn151 = dialogButton("BitBtn151", QStringLiteral("选择备份目录"), GroupBox44);
    auto_->addWidget(label237);
    auto_->addWidget(Edit213, 1);
    auto_->addWidget(BitBtn151);
    grid->addWidget(GroupBox44, 6, 0, 1, 3);
    grid->setColumnMinimumWidth(1, 320);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Each mode acts only when its button becomes checked.
    guardedConnect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton1Click();
    });
    guardedConnect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton2Click();
    });
    guardedConnect(rb3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rb3Click();
    });
    onClicked(BitBtn1, this, &TFormxtbf::BitBtn1Click);
    onClicked(BitBtn2, this, &TFormxtbf::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    onClicked(BitBtn4, this, &TFormxtbf::BitBtn4Click);
    onClicked(BitBtn5, this, &TFormxtbf::BitBtn5Click);
    onClicked(BitBtn151, this, &TFormxtbf::BitBtn151Click);
    // eventFilter handles key and input-method events of Edit1 and focus changes of Edit2 and
    // BitBtn5.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    BitBtn5->installEventFilter(this);
}

QString TFormxtbf::defaultFolder() {
    return AppPaths::programFolder() + "backup";
}

// Shows the restore controls and fills an empty strautopath with the default folder. The settings
// are saved on every showing, even when nothing changed.
void TFormxtbf::FormShow() {
    Edit1->setText(defaultFolder());
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn2, rb3, Edit2, BitBtn5})
        w->setVisible(true);
    if (AppGlobal->strautopath.isEmpty()) AppGlobal->strautopath = defaultFolder();
    Edit213->setText(AppGlobal->strautopath);
    AppGlobal->SaveSettings();
}

// accept, reject and Escape all end here, so FormClose can keep the dialog open.
void TFormxtbf::done(int result) {
    if (!FormClose()) return;
    QDialog::done(result);
}

bool TFormxtbf::FormClose() {
    const QString typed = Edit213->text();
    // An empty field leaves the saved folder as it was.
    if (typed.isEmpty()) return true;
    // A folder typed here that the settings file cannot hold keeps the dialog open to correct it.
    if (typed != AppGlobal->strautopath && !TGlobal::canHold(typed)) {
        Ui::message(TGlobal::UnstorableMessage(typed));
        Edit213->setFocus();
        return false;
    }
    AppGlobal->strautopath = typed;
    AppGlobal->SaveSettings();
    return true;
}

void TFormxtbf::RadioButton1Click() {
    Edit1->setText(defaultFolder());
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    BitBtn4->setEnabled(false);
}

void TFormxtbf::RadioButton2Click() {
    Edit1->setEnabled(true);
    BitBtn4->setEnabled(true);
    Edit2->setEnabled(false);
    Edit1->setFocus();
}

void TFormxtbf::rb3Click() {
    Edit2->setEnabled(true);
    Edit2->setFocus();
    Edit1->setEnabled(false);
}

bool TFormxtbf::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        return Edit1KeyPress(static_cast<QKeyEvent*>(event));
    if (watched == Edit1 && event->type() == QEvent::InputMethod)
        return Edit1InputMethod(static_cast<QInputMethodEvent*>(event));
    if (event->type() == QEvent::FocusIn && watched == Edit2) BitBtn5->show();
    // Focus moving from Edit2 to BitBtn5 itself keeps the button visible, so it can still be
    // clicked.
    if (event->type() == QEvent::FocusOut && (watched == Edit2 || watched == BitBtn5)) {
        // Only a move to another control of this window hides the button, not a dialog coming up.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool toOtherControl = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (toOtherControl && !(watched == Edit2 && QApplication::focusWidget() == BitBtn5)) BitBtn5->hide();
    }
    // Every event is still passed on after the checks above.
    return QDialog::eventFilter(watched, event);
}

// Other folders than plain names come from the chooser; typed characters are letters and digits.
static bool isTypedFolderChar(QChar c) {
    // Only ASCII letters and digits pass: 'a' and '7' are allowed, while '中', '-' and '/' are not.
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// Returning true swallows the key. Keys with no text, such as the arrows or Home, pass, and so
// does a single allowed character; anything else beeps.
bool TFormxtbf::Edit1KeyPress(QKeyEvent* event) {
    const QString text = event->text();
    // Tab moves on to the next control and Delete edits as in every other field; they type nothing.
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    }
    if (text.isEmpty()) return false;
    if (text.size() == 1 && isTypedFolderChar(text.at(0))) return false;
    QApplication::beep();
    return true;
}

// Text from an input method (Chinese typing) obeys the same rule as keys.
bool TFormxtbf::Edit1InputMethod(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    QString kept;
    for (QChar c : commit)
        if (isTypedFolderChar(c)) kept += c;
    if (kept == commit) return false;
    QApplication::beep();
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QCoreApplication::sendEvent(Edit1, &filtered);
    return true;
}

void TFormxtbf::BitBtn4Click() {
    // The chosen folder is taken only when the chooser is accepted.
    Tqdljfm dlg(this);
    if (Ui::execDialog(&dlg) == QDialog::Accepted) Edit1->setText(dlg.folder());
}

void TFormxtbf::BitBtn151Click() {
    TFormqdlj2 dlg(this);
    if (Ui::execDialog(&dlg) == QDialog::Accepted) Edit213->setText(dlg.folder());
}

void TFormxtbf::BitBtn5Click() {
    const QString name =
        Ui::openFileName(QString(), QString(), QStringLiteral("数据库文件 (*.mdb);;mdb文件 (*.mdb)"));
    if (!name.isEmpty()) Edit2->setText(name);
}

void TFormxtbf::BitBtn1Click() {
    // Refused while restore mode is checked. A missing folder is created one level only, so a
    // missing parent makes the next check refuse.
    if (rb3->isChecked()) Ui::refuse(QStringLiteral("请您先选择恢复路径！"));
    const QString folder = Edit1->text();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) QDir().mkdir(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        Ui::refuse(QStringLiteral("路径不存在，不能备份！"), Tip);
    const QString database = AppPaths::databaseFile();
    const QString target = QDir(folder).filePath("pkwDemo.mdb");
    // Writing pkwDemo.mdb onto the open database file itself is refused.
    if (DatabaseFiles::sameFile(target, database))
        Ui::refuse(QStringLiteral("备份路径不对，不能备份！"), Tip);
    // The copy is made from the open connection, between two writes of whichever copy writes.
    if (DatabaseFiles::backUp(dbhouse->handle(), target) != DatabaseFiles::CopyResult::Done)
        Ui::refuse(QStringLiteral("数据备份出错，请确定退出了所有应用程序！"), Tip, MessageIcon::Information);
    Ui::message(QStringLiteral("数据备份完毕"), Tip, MessageIcon::Information);
    accept();
}

void TFormxtbf::BitBtn2Click() {
    // Needs restore mode and a chosen file, then a confirmation, before any file check is made.
    if (!rb3->isChecked() || Edit2->text().isEmpty())
        Ui::refuse(QStringLiteral("请您先选择需恢复的源数据路径！"));
    if (!Ui::ask(QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"),
                 Tip))
        return;
    const QString source = Edit2->text();
    const QString database = AppPaths::databaseFile();
    if (!QFileInfo(source).isFile()) Ui::refuse(QStringLiteral("以前备份的路径或文件找不到,不能恢复！"), Tip);
    // The open database cannot be its own source.
    if (DatabaseFiles::sameFile(source, database))
        Ui::refuse(QStringLiteral("以前备份的路径或文件不对，不能备份！"), Tip);
    // Only the chosen file's rows come back, in the program's own tables; a file the program could
    // not work with replaces nothing.
    const DatabaseFiles::RestoreCopy copy(source);
    // Any result other than Done stops before the open database is touched.
    switch (copy.made()) {
    case DatabaseFiles::CopyResult::Done:
        break;
    case DatabaseFiles::CopyResult::NotProgramDatabase:
        Ui::refuse(QStringLiteral("所选文件不是本软件的数据库，不能恢复！"), Tip);
    default:
        Ui::refuse(RestoreFailed, Tip, MessageIcon::Information);
    }
    // No list may keep a read open on the connection the pages are written through.
    dbhouse->closeQueries();
    // A read-only database raises DatabaseError; any other failure shows the restore message.
    switch (copy.writeInto(dbhouse->handle())) {
    case DatabaseFiles::CopyResult::Done:
        break;
    case DatabaseFiles::CopyResult::ReadOnly:
        throw DatabaseError(ReadOnlyFileMessage);
    default:
        Ui::refuse(RestoreFailed, Tip, MessageIcon::Information);
    }
    dbhouse->keepRollbackJournal();
    Ui::message(QStringLiteral("数据已经恢复!"), Tip, MessageIcon::Information);
    accept();
}
