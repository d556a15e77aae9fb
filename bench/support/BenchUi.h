/*
 * Stands in for the program's dialogs with fixed answers and counts the messages and errors it is
 * given, so a benchmark can check them. Construction installs it and destruction reinstates the
 * backend it replaced, so instances must be destroyed in reverse order of creation.
 */
#pragma once
#include "core/Ui.h"

// A Ui for benchmarks: answers every question with Yes, every file dialog with `fileName`,
// and shows nothing.
class BenchUi : public UiBackend {
public:
    BenchUi();
    ~BenchUi() override;

    QString fileName;
    int messages = 0;
    int errors = 0;

    void message(const QString&, const QString&, MessageIcon) override { ++messages; }
    void error(const QString&) override { ++errors; }
    bool ask(const QString&, const QString&) override { return true; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return fileName;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return fileName; }
    // Acts as if the text input was cancelled, leaving the text unchanged.
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    // Returns 0 without showing the dialog.
    int execDialog(QDialog*) override { return 0; }
    // Reports the print dialog as declined.
    bool printDialog(QPrinter*, QWidget*) override { return false; }
    void openFolder(const QString&) override {}
    void openFile(const QString&) override {}

private:
    UiBackend* m_previous;
};
