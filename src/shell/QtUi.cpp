/*
 * Implements the program's prompts with standard Qt dialogs: messages, errors, yes/no questions,
 * file pickers, text input, the print dialog and opening paths in the desktop's default handler.
 * Most dialogs are parented to whichever window is active when called, so they sit over it; with
 * no active window the parent is null and the dialog stands alone.
 */
#include "QtUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

namespace {
// Looked up on each call rather than kept, as the active window changes.
QWidget* parentWindow() { return QApplication::activeWindow(); }
} // namespace

void QtUi::message(const QString& text, const QString& title)
{
    // An empty title falls back to the application title; ask passes its title through as given.
    QMessageBox::information(parentWindow(), title.isEmpty() ? Ui::AppTitle : title, text);
}

void QtUi::error(const QString& text) { QMessageBox::critical(parentWindow(), Ui::AppTitle, text); }

bool QtUi::ask(const QString& text, const QString& title)
{
    return QMessageBox::question(parentWindow(), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString QtUi::saveFileName(const QString& caption, const QString& dir, const QString& filter,
                           const QString& defaultSuffix)
{
    QFileDialog dlg(parentWindow(), caption, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The program asks about overwriting itself where it needs to.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    // Cancel, or an accept with nothing selected, returns an empty string.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

QString QtUi::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, filter);
}

bool QtUi::inputText(const QString& title, const QString& label, QString& value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(parentWindow(), title, label, QLineEdit::Normal, value, &ok);
    // Written back only on OK, so a cancel leaves the caller's text as it was.
    if (ok)
        value = v;
    return ok;
}

int QtUi::execDialog(QDialog* dialog) { return dialog->exec(); }

bool QtUi::printDialog(QPrinter* printer, QWidget* parent)
{
    // A parent given by the caller wins over the active window.
    QPrintDialog dlg(printer, parent ? parent : parentWindow());
    return dlg.exec() == QDialog::Accepted;
}

void QtUi::openFolder(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void QtUi::openFile(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
