#pragma once
#include "core/Ui.h"

#include <QQueue>
#include <QStringList>
#include <functional>

// Records every message and answers questions and dialogs from queues, so no test waits on a
// real modal window. A question, file name, text or dialog with nothing queued for it is
// unexpected: it fails the running test with its text and is recorded in `unexpected`; the
// question is then answered Yes, the rest are cancelled. Answers still queued when the Ui ends,
// or when a case ends while the Ui lives on (TestCases), fail the test too, as a script that went
// another way than the test meant.
class ScriptedUi : public UiBackend {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    struct Shown {
        QString kind; // "message", "error", "ask"
        QString text;
        QString title;
        MessageIcon icon = MessageIcon::None; // messages only
        int cursor = -1;                      // overrideShape() while it was shown
    };
    QList<Shown> shown;
    QStringList unexpected;
    QStringList openedFolders;
    QStringList openedFiles;

    QQueue<bool> answers;                                // for ask
    QQueue<QString> fileNames;                           // for saveFileName / openFileName
    QQueue<std::function<int(QDialog*)>> dialogs;        // for execDialog
    QQueue<std::function<bool(QPrinter*)>> printDialogs; // for printDialog
    QQueue<QString> inputs;                              // for inputText
    // What happens elsewhere while the next message stands open (another copy at work, say).
    std::function<void()> whileNextMessageShows;

    // The shape of the program's override cursor now; -1: none.
    static int overrideShape();

    // Texts of everything shown, in order.
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }
    QStringList errors() const;
    // Forgets what was shown, not what is queued: answers queued for what follows stay.
    void clear();

    // Fails the running test with the prompt's text and records it in `unexpected`.
    void failUnexpected(const QString& prompt);
    // The queued answers nobody asked for, by queue; empty when all were used.
    QStringList leftovers() const;
    // For every scripted Ui alive: fails the running test with `why` and the answers still queued,
    // unless it failed already, and empties every queue.
    static void dropLeftovers(const QString& why);

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    void error(const QString& text) override;
    bool ask(const QString& text, const QString& title) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter,
                         const QString& defaultSuffix) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    bool inputText(const QString& title, const QString& label, QString& value) override;
    int execDialog(QDialog* dialog) override;
    bool printDialog(QPrinter* printer, QWidget* parent) override;
    void openFolder(const QString& path) override;
    void openFile(const QString& path) override;

    // Last file dialog's arguments.
    QString lastCaption, lastFilter, lastSuffix;

private:
    // Fails the running test with `why` and the answers still queued, unless it failed already.
    void failOnLeftovers(const QString& why) const;
    void emptyQueues();

    UiBackend* m_previous;
};
