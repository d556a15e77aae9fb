#pragma once
#include "core/Errors.h"
#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

// Everything modal or outside the program passes through here, so tests can script it.
// The icon of a message box. A plain message has none.
enum class MessageIcon { None, Information, Warning, Error };

class UiBackend {
public:
    virtual ~UiBackend() = default;
    // Plain message box with an OK button; an empty title means the application's title.
    virtual void message(const QString& text, const QString& title, MessageIcon icon) = 0;
    // The application's default error box.
    virtual void error(const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool ask(const QString& text, const QString& title) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    // One-line input box; returns false when cancelled.
    virtual bool inputText(const QString& title, const QString& label, QString& value) = 0;
    // Runs a dialog of the program modally and returns its result code.
    virtual int execDialog(QDialog* dialog) = 0;
    // The system print dialog on a printer; true for OK.
    virtual bool printDialog(QPrinter* printer, QWidget* parent) = 0;
    // Shows a folder in the file manager.
    virtual void openFolder(const QString& path) = 0;
    // Opens a file with the desktop's default application.
    virtual void openFile(const QString& path) = 0;
};

namespace Ui {
extern const QString AppTitle;

// Installs a backend (not owned); returns the one it replaced.
UiBackend* install(UiBackend* backend);
UiBackend* backend();

void message(const QString& text, const QString& title = QString(), MessageIcon icon = MessageIcon::None);
void error(const QString& text);
bool ask(const QString& text, const QString& title = QStringLiteral("询问"));
QString saveFileName(const QString& caption, const QString& dir, const QString& filter,
                     const QString& defaultSuffix = QString());
QString openFileName(const QString& caption, const QString& dir, const QString& filter);
bool inputText(const QString& title, const QString& label, QString& value);
int execDialog(QDialog* dialog);
bool printDialog(QPrinter* printer, QWidget* parent = nullptr);
void openFolder(const QString& path);
void openFile(const QString& path);

// Shows the message, then ends the action. While a write transaction holds the file's write lock
// the message waits: the refusal ends the transaction, which rolls back and then shows it, so no
// box keeps another copy of the program from writing.
[[noreturn]] void refuse(const QString& text, const QString& title = QString(),
                         MessageIcon icon = MessageIcon::None);

// A refusal met while refusals are held back; the holder shows it with show().
class HeldRefusal : public SilentAbort {
public:
    HeldRefusal(QString text, QString title, MessageIcon icon)
        : m_text(std::move(text)), m_title(std::move(title)), m_icon(icon) {}
    [[noreturn]] void show() const;

private:
    QString m_text, m_title;
    MessageIcon m_icon;
};

// Holds refusals back for as long as it lives (the write lock's lifetime).
class HoldRefusals {
public:
    HoldRefusals();
    ~HoldRefusals();
    HoldRefusals(const HoldRefusals&) = delete;
    HoldRefusals& operator=(const HoldRefusals&) = delete;
};
} // namespace Ui
