#include "ScriptedUi.h"

#include "core/data/Tdbhouse.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <sqlite3.h>
#include <utility>

namespace {
// A failure of the running test function; outside one (the test object's own members ending
// after the run) there is no test to fail, so it goes to the log as a warning.
void failRunningTest(const QString& text) {
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(text));
}

// A box that stands open inside a transaction keeps every other copy of the program from writing
// until the user answers it.
void failInsideTransaction(const QString& prompt) {
    sqlite3* db = dbhouse ? dbhouse->handle() : nullptr;
    if (db && !sqlite3_get_autocommit(db)) failRunningTest("Shown inside a transaction: " + prompt);
}

// Every scripted Ui alive, oldest first: one may outlive many cases.
QList<ScriptedUi*>& alive() {
    static QList<ScriptedUi*> all;
    return all;
}
} // namespace

ScriptedUi::ScriptedUi() : m_previous(Ui::install(this)) {
    alive().append(this);
}

ScriptedUi::~ScriptedUi() {
    alive().removeOne(this);
    Ui::install(m_previous);
    failOnLeftovers("Answers queued but never asked for: ");
}

void ScriptedUi::failOnLeftovers(const QString& why) const {
    // A test that already failed stops early and leaves its later answers unused.
    const QStringList left = leftovers();
    if (!left.isEmpty() && !QTest::currentTestFailed()) failRunningTest(why + left.join("; "));
}

void ScriptedUi::failUnexpected(const QString& prompt) {
    unexpected << prompt;
    failRunningTest("Unexpected prompt: " + prompt);
}

QStringList ScriptedUi::leftovers() const {
    QStringList out;
    if (!answers.isEmpty()) out << QString("%1 answer(s)").arg(answers.size());
    if (!fileNames.isEmpty())
        out << "file names " + QStringList(fileNames.begin(), fileNames.end()).join(", ");
    if (!dialogs.isEmpty()) out << QString("%1 dialog script(s)").arg(dialogs.size());
    if (!printDialogs.isEmpty()) out << QString("%1 print dialog script(s)").arg(printDialogs.size());
    if (!inputs.isEmpty()) out << "inputs " + QStringList(inputs.begin(), inputs.end()).join(", ");
    if (whileNextMessageShows) out << "a step while a message shows";
    return out;
}

void ScriptedUi::dropLeftovers(const QString& why) {
    for (ScriptedUi* ui : alive()) {
        ui->failOnLeftovers(why);
        ui->emptyQueues();
    }
}

void ScriptedUi::emptyQueues() {
    answers.clear();
    fileNames.clear();
    dialogs.clear();
    printDialogs.clear();
    inputs.clear();
    whileNextMessageShows = nullptr;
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
    failInsideTransaction(text);
    shown.append({"message", text, title.isEmpty() ? Ui::AppTitle : title, icon, overrideShape()});
    if (const std::function<void()> meanwhile = std::exchange(whileNextMessageShows, nullptr)) meanwhile();
}

void ScriptedUi::error(const QString& text) {
    failInsideTransaction(text);
    shown.append({"error", text, Ui::AppTitle, MessageIcon::None, overrideShape()});
}

bool ScriptedUi::ask(const QString& text, const QString& title) {
    failInsideTransaction(text);
    shown.append({"ask", text, title, MessageIcon::None, overrideShape()});
    if (answers.isEmpty()) {
        failUnexpected("ask: " + text);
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
        failUnexpected("saveFileName: " + caption);
        return {};
    }
    return fileNames.dequeue();
}

QString ScriptedUi::openFileName(const QString& caption, const QString&, const QString& filter) {
    lastCaption = caption;
    lastFilter = filter;
    if (fileNames.isEmpty()) {
        failUnexpected("openFileName: " + caption);
        return {};
    }
    return fileNames.dequeue();
}

bool ScriptedUi::inputText(const QString& title, const QString& label, QString& value) {
    if (inputs.isEmpty()) {
        failUnexpected("inputText: " + title + " " + label);
        return false;
    }
    value = inputs.dequeue();
    return true;
}

int ScriptedUi::execDialog(QDialog* dialog) {
    failInsideTransaction(QStringLiteral("dialog"));
    if (dialogs.isEmpty()) {
        // The dialog stays an incomplete type here, so widget-free tests can use this Ui.
        failUnexpected(QStringLiteral("dialog"));
        return 0; // QDialog::Rejected
    }
    return dialogs.dequeue()(dialog);
}

bool ScriptedUi::printDialog(QPrinter* printer, QWidget*) {
    failInsideTransaction(QStringLiteral("printDialog"));
    if (printDialogs.isEmpty()) {
        failUnexpected("printDialog");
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
