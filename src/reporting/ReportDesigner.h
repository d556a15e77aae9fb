#pragma once
#include "reporting/ReportTemplate.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class ReportDesignCanvas;

// The modal template designer: select, move and resize objects, edit their text (with the print
// table's columns at hand), font and alignment, add and delete objects, save to the template file.
// Edits work on a copy; the loaded template and its file change only on save.
class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(ReportTemplate* tpl, const QString& fileName, const QStringList& columns,
                   QWidget* parent = nullptr);

    ReportTemplate& work() { return m_work; }
    QString fileName() const { return m_fileName; }
    ReportDesignCanvas* canvas() const { return m_canvas; }
    bool modified() const { return m_work != *m_tpl; }

    void select(int index);
    void addObject(ReportObject::Kind kind);
    void deleteSelected();
    void insertColumn(); // the chosen column as [name] at the text cursor
    // Paper, orientation, margins and the second copy's place, in the page-setup dialog.
    void pageSetup();
    // Writes the template file; false (after a message) when it cannot.
    bool save();

protected:
    void done(int result) override;

private:
    void showSelected();
    void applyFields();
    ReportObject* current();

    ReportTemplate* m_tpl;
    ReportTemplate m_work;
    QString m_fileName;
    ReportDesignCanvas* m_canvas;
    bool m_filling = false;

    QLineEdit* m_name;
    QPlainTextEdit* m_text;
    QComboBox* m_columns;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h, *m_size;
    QComboBox* m_font;
    QCheckBox *m_bold, *m_wrap, *m_frame;
    QComboBox* m_align;
};
