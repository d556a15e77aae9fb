#pragma once
#include "core/Ui.h"

// The real dialogs and the desktop's file manager. A box or dialog shows the normal pointer,
// also when it comes up while a WaitCursor is on.
class QtUi : public UiBackend {
public:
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

    // File filters come as "description|pattern|description|pattern"; the file dialog wants
    // "description (pattern);;description (pattern)". Filters without "|" pass unchanged.
    static QString dialogFilter(const QString& filter);
};
