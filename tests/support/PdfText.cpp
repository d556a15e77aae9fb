/*
 * Runs pdftotext to get a PDF's text, and builds print-dialog answers that either point the
 * printer at a PDF file and accept, or decline.
 */
#include "PdfText.h"

#include <QPrinter>
#include <QProcess>

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // A failed start, a run past 30 seconds or a non-zero exit each give an empty string; "-"
    // sends the text to standard output.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::function<bool(QPrinter*)> printToPdf(const QString& path) {
    return [path](QPrinter* p) {
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(path);
        return true;
    };
}

std::function<bool(QPrinter*)> cancelPrint() {
    return [](QPrinter*) { return false; };
}
