#pragma once
#include "reporting/ReportDataLink.h"
#include "reporting/ReportRenderer.h"
#include "reporting/ReportTemplate.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <utility>

class QPrinter;
class QWidget;

// A report component: one template, loaded from its file, prepared from its dataset link,
// then previewed, printed or designed. Every window that prints holds one.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);

    // Replaces the template by the file's; false (template unchanged) when the file is missing
    // or not a template, with the reason in lastError().
    bool LoadFromFile(const QString& path);
    // Loads a template for printing: a missing or unreadable file, or one without any of the
    // required objects, is refused with a message that names it.
    void loadForPrint(const QString& path, const QStringList& requiredObjects = {});
    QString fileName() const { return m_fileName; }
    QString lastError() const { return m_error; }

    ReportTemplate& templ() { return m_tpl; }
    const ReportTemplate& templ() const { return m_tpl; }
    ReportObject* FindObject(const QString& name) { return m_tpl.FindObject(name); }

    // Builds the pages: one per row of the print table, read afresh; one empty page without rows.
    // A report laid out in code gets one page per laid-out page instead, without rows.
    void PrepareReport();
    const QList<ReportDataLink::Row>& pages() const { return m_pages; }

    // Lays the report out in code instead of reading a dataset: each page its own objects, on the
    // paper, margins and font of templ() as they stand now.
    void setLaidOutPages(const QList<QList<ReportObject>>& pages);
    // The layout page `index` is drawn with: its own for a report laid out in code, else templ().
    const ReportTemplate& pageTemplate(int index) const;

    // The modal preview; returns when it is closed.
    void ShowReport(QWidget* parent = nullptr);
    // The print dialog, then printing without preview; true when printed, false when the dialog
    // was cancelled. A choice that cannot be printed to or a print that fails is shown, then ends
    // the action with the silent abort.
    bool PrintReport(QWidget* parent = nullptr);
    // The modal designer on the loaded template; saving writes the template file.
    void DesignReport(QWidget* parent = nullptr);
    // Loads a template file and opens the designer on it. A missing file is designed from a blank
    // page reading the given dataset link and written on save; a file that cannot be read is
    // refused rather than offered for overwriting.
    void DesignFile(const QString& path, const QString& dataset, QWidget* parent = nullptr);

    // Paper of the template, all pages; a PDF file name when no printer is installed.
    void setupPrinter(QPrinter& printer) const;
    // False (after a message) when the dialog's choice cannot be printed to, e.g. a PDF file
    // without a name; checked before anything is saved.
    static bool printerReady(const QPrinter& printer);
    // Prints the prepared pages on a printer set up by the print dialog; a failure is shown.
    bool printPrepared(QPrinter& printer);
    // Writes the prepared pages into a PDF file; false with lastError() when it cannot.
    bool exportPdf(const QString& path);

    // What the preview's Print command runs after the print dialog's OK and before printing; the
    // pages are printed only when it returns normally. A report without one only prints.
    void setSaveOnPrint(std::function<void()> step) { m_saveOnPrint = std::move(step); }
    const std::function<void()>& saveOnPrint() const { return m_saveOnPrint; }

    // A report that would take more than this to lay out and draw says so before it starts.
    static constexpr double SlowSeconds = 2;

private:
    ReportRenderer renderer() const;
    bool printToPlace(QPrinter& printer);
    // Tells how long the preview or the print (`what`) of the first `pages` pages will take,
    // when that is long; from the template, before anything is laid out.
    void tellWhenSlow(const QString& what, int pages) const;

    ReportTemplate m_tpl;
    QList<ReportTemplate> m_laidOut;
    QString m_fileName;
    QString m_error;
    QList<ReportDataLink::Row> m_pages;
    std::function<void()> m_saveOnPrint;
};
