/*
 * Forwards every modal or outside call to the one installed UiBackend, so a test can install a
 * scripted one; with none installed, each call throws std::logic_error. refuse shows its message
 * and ends the action by throwing SilentAbort. While a HoldRefusals lives, refuse throws a
 * HeldRefusal carrying the message instead, and that refusal's show() passes it back through
 * refuse once the hold is over.
 */
#include "core/Ui.h"
#include "core/Errors.h"

#include <stdexcept>

namespace Ui {
const QString AppTitle = QStringLiteral("琮岫学生报名收费管理软件");

namespace {
UiBackend* g_backend = nullptr;
// Count of live HoldRefusals objects; with nested holds, refusals stay held until the outermost
// one ends.
int g_held = 0;

UiBackend& current() {
    if (!g_backend) throw std::logic_error("no Ui backend installed");
    return *g_backend;
}
} // namespace

UiBackend* install(UiBackend* backend) {
    UiBackend* old = g_backend;
    g_backend = backend;
    return old;
}

UiBackend* backend() {
    return g_backend;
}

void message(const QString& text, const QString& title, MessageIcon icon) {
    current().message(text, title, icon);
}
void error(const QString& text) {
    current().error(text);
}
bool ask(const QString& text, const QString& title) {
    return current().ask(text, title);
}
QString saveFileName(const QString& caption, const QString& dir, const QString& filter,
                     const QString& defaultSuffix) {
    return current().saveFileName(caption, dir, filter, defaultSuffix);
}
QString openFileName(const QString& caption, const QString& dir, const QString& filter) {
    return current().openFileName(caption, dir, filter);
}
bool inputText(const QString& title, const QString& label, QString& value) {
    return current().inputText(title, label, value);
}
int execDialog(QDialog* dialog) {
    return current().execDialog(dialog);
}
bool printDialog(QPrinter* printer, QWidget* parent) {
    return current().printDialog(printer, parent);
}
void openFolder(const QString& path) {
    current().openFolder(path);
}
void openFile(const QString& path) {
    current().openFile(path);
}

void refuse(const QString& text, const QString& title, MessageIcon icon) {
    // HeldRefusal derives from SilentAbort, so code that catches only SilentAbort still ends the
    // action.
    if (g_held > 0) throw HeldRefusal(text, title, icon);
    message(text, title, icon);
    throw SilentAbort();
}

void HeldRefusal::show() const {
    refuse(m_text, m_title, m_icon);
}

HoldRefusals::HoldRefusals() {
    ++g_held;
}
HoldRefusals::~HoldRefusals() {
    --g_held;
}
} // namespace Ui
