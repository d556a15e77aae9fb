#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class Report;
class ReportPageView;

// The modal preview of a prepared report: zoom, pages, export to PDF, Print and close.
// Print runs the print dialog, then the report's own save step if it has one, then prints;
// the window stays open and keeps showing what it printed.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(Report* report, QWidget* parent = nullptr);

    Report* report() const { return m_report; }
    void PreviewPrint();
    void exportPdf();

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void setPage(int index); // 0-based
    int page() const { return m_page; }
    int pageCount() const;

private:
    void refresh();
    Report* m_report;
    ReportPageView* m_view;
    QComboBox* m_zoomBox;
    QLabel* m_pageLabel;
    double m_zoom = 1.0;
    int m_page = 0;
};
