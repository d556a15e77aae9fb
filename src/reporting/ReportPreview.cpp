/*
 * Builds the modal preview dialog around one ReportPageView inside a scroll area, with a button
 * bar for printing, PDF export, zoom and page navigation. Every change of zoom or page goes
 * through setZoom or setPage, which clamp the value and call refresh(). refresh() updates the page
 * label and hands the current page's template and row to the view. Printing and export delegate to
 * the Report object and only report failures.
 */
#include "reporting/ReportPreview.h"
#include "core/Ui.h"
#include "reporting/Report.h"
#include "reporting/ReportPageView.h"
#include "reporting/ReportRenderer.h"
#include "widgets/GuardedSlot.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Percentages offered in the zoom box; each item carries its factor (75 → 0.75) as item data.
const int ZoomSteps[] = {50, 75, 100, 125, 150, 200};
}

ReportPreview::ReportPreview(Report* report, QWidget* parent) : QDialog(parent), m_report(report) {
    setObjectName("TRMPreviewForm");
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);
    resize(1000, 700);

    auto* bar = new QHBoxLayout;
    // Adds a bar button that calls a member slot; autoDefault is off so Enter in the dialog
    // presses none of them.
    auto button = [this, bar](const char* name, const QString& caption, void (ReportPreview::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        bar->addWidget(b);
        onClicked(b, this, slot);
        return b;
    };
    button("btnPrint", QStringLiteral("打印"), &ReportPreview::PreviewPrint);
    button("btnExport", QStringLiteral("导出PDF"), &ReportPreview::exportPdf);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName("cbZoom");
    for (int z : ZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is the 100% step, matching the initial m_zoom of 1.0.
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    guardedConnect(m_zoomBox, &QComboBox::activated, this,
                   [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    // target maps the current page to the wanted one; setPage clamps it, so Prior on page 0 and
    // Next on the last page leave the page where it is.
    auto nav = [this, bar](const char* name, const QString& caption, auto target) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        bar->addWidget(b);
        onClicked(b, this, [this, target] { setPage(target(m_page)); });
    };
    nav("btnFirst", QStringLiteral("首页"), [](int) { return 0; });
    nav("btnPrior", QStringLiteral("上一页"), [](int p) { return p - 1; });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName("lblPage");
    bar->addWidget(m_pageLabel);
    nav("btnNext", QStringLiteral("下一页"), [](int p) { return p + 1; });
    // pageCount() is read at click time, so Last follows the report's page count as it is then.
    nav("btnLast", QStringLiteral("末页"), [this](int) { return pageCount() - 1; });
    bar->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName("btnClose");
    close->setAutoDefault(false);
    bar->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    // Created without a parent; setWidget gives the scroll area ownership.
    m_view = new ReportPageView;
    scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);
    refresh();
}

int ReportPreview::pageCount() const {
    return int(m_report->pages().size());
}

void ReportPreview::setZoom(double zoom) {
    // Keeps the factor between 10% and 800% whatever a caller passes.
    m_zoom = qBound(0.1, zoom, 8.0);
    refresh();
}

void ReportPreview::setPage(int index) {
    // With no pages the upper bound is qMax(0, -1) = 0, so the page index stays 0.
    m_page = qBound(0, index, qMax(0, pageCount() - 1));
    refresh();
}

void ReportPreview::refresh() {
    const int count = pageCount();
    // Shows the page 1-based; an empty report shows "0 / 0" rather than "1 / 0".
    m_pageLabel->setText(QStringLiteral("第 %1 / %2 页").arg(count ? m_page + 1 : 0).arg(count));
    // With no pages an empty row is shown, so placeholders stay as written.
    m_view->show(&m_report->pageTemplate(m_page),
                 count ? m_report->pages().at(m_page) : ReportDataLink::Row(), m_zoom);
}

void ReportPreview::PreviewPrint() {
    if (pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    m_report->setupPrinter(printer);
    // Stops without printing when either the dialog or the readiness check returns false.
    if (!Ui::printDialog(&printer, this) || !Report::printerReady(printer)) return;
    if (m_report->saveOnPrint())
        m_report->saveOnPrint()(); // a refusal or error ends the command here: nothing printed
    m_report->printPrepared(printer);
    // Redraws the view from the report's current pages and template.
    refresh();
}

void ReportPreview::exportPdf() {
    const QString path = Ui::saveFileName(QStringLiteral("导出PDF"), QString(),
                                          QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"));
    // An empty path ends the export with no message.
    if (path.isEmpty()) return;
    // Only a failure is reported, with the report's own reason appended.
    if (!m_report->exportPdf(path)) Ui::message(QStringLiteral("导出失败：%1").arg(m_report->lastError()));
}
