/*
 * Drives one report template from file to output. LoadFromFile or loadForPrint fills m_tpl and
 * m_fileName. PrepareReport turns the dataset rows, or the pages laid out in code, into m_pages.
 * Preview, print and PDF export then draw those pages through renderer(). m_error carries the last
 * load or print failure to the messages and to lastError().
 */
#include "reporting/Report.h"
#include "core/Errors.h"
#include "core/FileReplacement.h"
#include "core/Ui.h"
#include "reporting/ReportDesigner.h"
#include "reporting/ReportPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>

Report::Report(QObject* parent) : QObject(parent) {}

// m_fileName is set even when loading fails, so DesignFile can still save a missing file under
// that name.
bool Report::LoadFromFile(const QString& path) {
    m_error.clear();
    m_fileName = path;
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("文件不存在");
        return false;
    }
    return m_tpl.load(path, &m_error);
}

// Checks run in order: the file exists, the file loads, then the required objects. The first
// required object that is missing is named, always with the absolute path.
void Report::loadForPrint(const QString& path, const QStringList& requiredObjects) {
    const QString shown = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(path))
        Ui::refuse(
            QStringLiteral("报表模板文件不存在：%1\n请检查程序目录下的report文件夹，未打印。").arg(shown));
    if (!LoadFromFile(path))
        Ui::refuse(QStringLiteral("报表模板文件无法读取：%1\n%2\n未打印。").arg(shown, m_error));
    for (const QString& name : requiredObjects)
        if (!FindObject(name))
            Ui::refuse(
                QStringLiteral("报表模板 %1 中缺少对象 %2，请在报表设计中添加，未打印。").arg(shown, name));
}

void Report::PrepareReport() {
    // A report laid out in code gets one empty row per laid-out page, e.g. three laid-out pages
    // give three empty rows; pageTemplate supplies what each page draws.
    if (!m_laidOut.isEmpty()) {
        m_pages = QList<ReportDataLink::Row>(m_laidOut.size());
        return;
    }
    m_pages = m_tpl.dataset.isEmpty() ? QList<ReportDataLink::Row>() : ReportDataLink::rows(m_tpl.dataset);
    // With no dataset or no rows there is still one empty page to preview or print.
    if (m_pages.isEmpty()) m_pages.append(ReportDataLink::Row());
}

void Report::setLaidOutPages(const QList<QList<ReportObject>>& pages) {
    m_laidOut.clear();
    for (const QList<ReportObject>& objects : pages) {
        // Each page copies the template as it stands now (paper, margins, font), so later edits to
        // templ() do not reach pages already laid out.
        ReportTemplate page = m_tpl;
        page.dataset.clear();
        page.copies = 1;
        page.objects = objects;
        m_laidOut.append(page);
    }
}

const ReportTemplate& Report::pageTemplate(int index) const {
    // Any index outside the laid-out pages, and every index when none are laid out, falls back to
    // m_tpl.
    return index >= 0 && index < m_laidOut.size() ? m_laidOut.at(index) : m_tpl;
}

ReportRenderer Report::renderer() const {
    ReportRenderer r(m_tpl);
    if (!m_laidOut.isEmpty()) r.setPageLayouts(&m_laidOut);
    return r;
}

void Report::tellWhenSlow(const QString& what, int pages) const {
    double seconds = 0;
    // Each page is estimated with its own template. The count is capped at the prepared pages, so
    // preview, which passes 1, counts only the first page.
    for (int i = 0; i < qMin(pages, int(m_pages.size())); ++i)
        seconds += ReportRenderer(pageTemplate(i)).estimatedSeconds(m_pages.at(i));
    if (seconds < SlowSeconds) return;
    const QString file =
        m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).fileName() + QLatin1Char(' ');
    // The estimate is rounded up for the message, e.g. 2.3 seconds is shown as 3.
    Ui::message(
        QStringLiteral("报表模板 %1内容很多，%2约需 %3 秒，请稍候。").arg(file, what).arg(qCeil(seconds)),
        QString(), MessageIcon::Information);
}

void Report::ShowReport(QWidget* parent) {
    PrepareReport();
    tellWhenSlow(QStringLiteral("预览"), 1);
    ReportPreview preview(this, parent);
    Ui::execDialog(&preview);
}

void Report::setupPrinter(QPrinter& printer) const {
    ReportRenderer(m_tpl).setupPrinter(printer);
    // The dialog offers every prepared page, from 1 to the page count.
    printer.setFromTo(1, int(m_pages.size()));
    // Without an installed printer the dialog offers a PDF file: name it after the document number.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        // The file name comes from the first row's djh, else the template file's base name, else
        // "report", e.g. djh A001 gives A001.pdf.
        const QString number = m_pages.isEmpty() ? QString() : m_pages.first().value(QStringLiteral("djh"));
        const QString name = number.isEmpty() ? QFileInfo(m_fileName).completeBaseName() : number;
        // A fresh account may have no Documents folder yet; the home folder always exists.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
        printer.setOutputFileName(
            QDir(folder).filePath((name.isEmpty() ? QStringLiteral("report") : name) + ".pdf"));
    }
}

bool Report::printerReady(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat) return true;
    const QFileInfo file(printer.outputFileName());
    // A PDF needs a name that is not a folder and that lies in a folder that exists; any other
    // output passes.
    if (!printer.outputFileName().isEmpty() && !file.isDir() && file.absoluteDir().exists()) return true;
    Ui::message(QStringLiteral("请选择打印机，或给出PDF文件的完整路径和文件名。"));
    return false;
}

bool Report::PrintReport(QWidget* parent) {
    // This first preparation gives the page range and the estimate; the second one after the
    // dialog rereads the rows, so what prints is current.
    PrepareReport();
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(printer);
    tellWhenSlow(QStringLiteral("打印"), int(m_pages.size()));
    // A cancelled dialog returns false without the abort.
    if (!Ui::printDialog(&printer, parent)) return false;
    // Each failure has shown its message; what pressed the print must not run on as if printed.
    if (!printerReady(printer)) throw SilentAbort();
    PrepareReport();
    if (!printPrepared(printer)) throw SilentAbort();
    return true;
}

// A PDF is written aside and then takes the place of whatever stands at its name, so a link
// planted there is replaced rather than written through, and a failed print leaves the old file.
bool Report::printToPlace(QPrinter& printer) {
    const QString target = printer.outputFileName();
    // Printer output, or a PDF without a name, is drawn directly.
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty())
        return renderer().print(printer, m_pages, &m_error);
    // The temporary folder and the file written there are removed when aside goes out of scope.
    QTemporaryDir aside;
    if (!aside.isValid()) {
        m_error = QStringLiteral("无法建立临时文件：%1").arg(aside.errorString());
        return false;
    }
    const QString written = aside.filePath(QStringLiteral("report.pdf"));
    printer.setOutputFileName(written);
    const bool printed = renderer().print(printer, m_pages, &m_error);
    // The target name is restored before the result is checked, so the printer names the target
    // either way.
    printer.setOutputFileName(target);
    if (!printed) return false;
    QFile pdf(written);
    if (!pdf.open(QIODevice::ReadOnly)) {
        m_error = pdf.errorString();
        return false;
    }
    const QByteArray bytes = pdf.readAll();
    FileReplacement place(target);
    // The bytes reach the target only through commit; any failed step leaves the old file and puts
    // the reason in m_error.
    if (!place.open() || !place.write(bytes) || !place.commit(bytes.size())) {
        m_error = place.errorString();
        return false;
    }
    return true;
}

bool Report::printPrepared(QPrinter& printer) {
    if (!printToPlace(printer)) {
        Ui::message(QStringLiteral("打印失败：%1").arg(m_error));
        return false;
    }
    return true;
}

// Nothing is prepared here, so PrepareReport must have run; the PDF format is set after
// setupPrinter, so it overrides the format that setupPrinter chose.
bool Report::exportPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    const ReportRenderer r = renderer();
    r.setupPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("Feebook"));
    return printToPlace(printer);
}

void Report::DesignReport(QWidget* parent) {
    // The designer edits m_tpl in place and offers the columns of the template's dataset link.
    ReportDesigner designer(&m_tpl, m_fileName, ReportDataLink::columns(m_tpl.dataset), parent);
    Ui::execDialog(&designer);
}

void Report::DesignFile(const QString& path, const QString& dataset, QWidget* parent) {
    // For a missing file LoadFromFile fails but keeps the path; the given dataset link is set on
    // the template as it stands.
    if (!QFileInfo::exists(path)) {
        LoadFromFile(path);
        m_tpl.dataset = dataset;
    } else if (!LoadFromFile(path)) {
        Ui::refuse(
            QStringLiteral("报表模板文件无法读取：%1\n%2").arg(QFileInfo(path).absoluteFilePath(), m_error));
    }
    DesignReport(parent);
}
