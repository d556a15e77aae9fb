/*
 * Carries out the UiBackend operations with Qt's standard message boxes and file, input and print
 * dialogs, and opens local paths through the desktop's URL handler. Each dialog method holds a
 * ModalCursor for as long as its dialog runs, so the pointer is the normal arrow even inside a
 * wait. The boxes built here are parented on the currently active window unless the caller passes
 * a parent. File filters in the program's "description|pattern" form go through dialogFilter
 * before they reach QFileDialog.
 */
#include "frame/QtUi.h"
#include "widgets/WaitCursor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

namespace {
// QApplication::activeWindow is null when no window of the program has focus; the dialogs then
// come up without a parent.
QWidget* parentWindow() {
    return QApplication::activeWindow();
}
} // namespace

QString QtUi::dialogFilter(const QString& filter) {
    if (!filter.contains('|')) return filter;
    const QStringList parts = filter.split('|');
    QStringList out;
    // Parts are taken in pairs. For example, "Excel files|*.xls|All|*.*" gives "Excel files
    // (*.xls);;All (*.*)". The i + 1 < size test drops a last description that has no pattern.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        // A description that already ends in its patterns, like "Excel files (*.xls)", is enough.
        out << (description.endsWith(')') ? description : description + " (" + pattern + ")");
    }
    return out.join(";;");
}

void QtUi::message(const QString& text, const QString& title, MessageIcon icon) {
    const ModalCursor normal;
    // Indexed by the MessageIcon value as int, so its four entries must follow that enum's order.
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                              QMessageBox::Warning, QMessageBox::Critical};
    QMessageBox box(icons[int(icon)], title.isEmpty() ? Ui::AppTitle : title, text, QMessageBox::Ok,
                    parentWindow());
    box.exec();
}

void QtUi::error(const QString& text) {
    const ModalCursor normal;
    QMessageBox::critical(parentWindow(), Ui::AppTitle, text);
}

// The title is used as given; an empty one is not replaced by Ui::AppTitle here. Any answer but
// Yes, including closing the box, gives false.
bool QtUi::ask(const QString& text, const QString& title) {
    const ModalCursor normal;
    return QMessageBox::question(parentWindow(), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString QtUi::saveFileName(const QString& caption, const QString& dir, const QString& filter,
                           const QString& defaultSuffix) {
    const ModalCursor normal;
    QFileDialog dlg(parentWindow(), caption, dir, dialogFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The program asks about overwriting itself where it needs to.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    // The suffix is added only when the typed name has none, so "report" with suffix "xls" becomes
    // "report.xls".
    if (!defaultSuffix.isEmpty()) dlg.setDefaultSuffix(defaultSuffix);
    // An empty string means the dialog was cancelled, and callers test for that.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

QString QtUi::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    const ModalCursor normal;
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, dialogFilter(filter));
}

// value is both the text shown at the start and the result. It is overwritten only on OK, so a
// cancel leaves the caller's text as it was.
bool QtUi::inputText(const QString& title, const QString& label, QString& value) {
    const ModalCursor normal;
    bool ok = false;
    const QString v = QInputDialog::getText(parentWindow(), title, label, QLineEdit::Normal, value, &ok);
    if (ok) value = v;
    return ok;
}

// Returns the dialog's own result code, such as QDialog::Accepted, and puts up the normal cursor
// that the dialog cannot set for itself.
int QtUi::execDialog(QDialog* dialog) {
    const ModalCursor normal;
    return dialog->exec();
}

// The printer's settings are changed by the dialog; true only when the user accepts it.
bool QtUi::printDialog(QPrinter* printer, QWidget* parent) {
    const ModalCursor normal;
    QPrintDialog dlg(printer, parent ? parent : parentWindow());
    return dlg.exec() == QDialog::Accepted;
}

// A local path becomes a file URL: a folder opens in the file manager, and a file opens in the
// program the desktop assigns to it.
void QtUi::openFolder(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtUi::openFile(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
