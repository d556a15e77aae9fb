#include "ScriptedUi.h"

#include <QCursor>
#include <QGuiApplication>

ScriptedUi::ScriptedUi() : m_previous(Ui::install(this)) {}

ScriptedUi::~ScriptedUi() {
    Ui::install(m_previous);
}

int ScriptedUi::overrideShape() {
    // Tests of widget-free units run under a plain QCoreApplication, which has no cursor.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return -1;
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? int(c->shape()) : -1;
}

QStringList ScriptedUi::texts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

QStringList ScriptedUi::errors() const {
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == "error") out << s.text;
    return out;
}

void ScriptedUi::clear() {
    shown.clear();
    unexpected.clear();
    openedFolders.clear();
    openedFiles.clear();
}

void ScriptedUi::message(const QString& text, const QString& title, MessageIcon icon) {
    shown.append({"message", text, title.isEmpty() ? Ui::AppTitle : title, icon, overrideShape()});
}

void ScriptedUi::error(const QString& text) {
    shown.append({"error", text, Ui::AppTitle, MessageIcon::None, overrideShape()});
}

bool ScriptedUi::ask(const QString& text, const QString& title) {
    shown.append({"ask", text, title, MessageIcon::None, overrideShape()});
    if (answers.isEmpty()) {
        unexpected << "ask: " + text;
        return true;
    }
    return answers.dequeue();
}

QString ScriptedUi::saveFileName(const QString& caption, const QString&, const QString& filter,
                                 const QString& defaultSuffix) {
    lastCaption = caption;
    lastFilter = filter;
    lastSuffix = defaultSuffix;
    if (fileNames.isEmpty()) {
        unexpected << "saveFileName";
        return {};
    }
    return fileNames.dequeue();
}

QString ScriptedUi::openFileName(const QString& caption, const QString&, const QString& filter) {
    lastCaption = caption;
    lastFilter = filter;
    if (fileNames.isEmpty()) {
        unexpected << "openFileName";
        return {};
    }
    return fileNames.dequeue();
}

bool ScriptedUi::inputText(const QString&, const QString&, QString& value) {
    if (inputs.isEmpty()) return false;
    value = inputs.dequeue();
    return true;
}

int ScriptedUi::execDialog(QDialog* dialog) {
    if (dialogs.isEmpty()) {
        // The dialog stays an incomplete type here, so widget-free tests can use this Ui.
        unexpected << QStringLiteral("dialog");
        return 0; // QDialog::Rejected
    }
    return dialogs.dequeue()(dialog);
}

bool ScriptedUi::printDialog(QPrinter* printer, QWidget*) {
    if (printDialogs.isEmpty()) {
        unexpected << "printDialog";
        return false;
    }
    return printDialogs.dequeue()(printer);
}

void ScriptedUi::openFolder(const QString& path) {
    openedFolders << path;
}
void ScriptedUi::openFile(const QString& path) {
    openedFiles << path;
}
