#pragma once
#include <QString>
#include <functional>

class QPrinter;

// The text of a PDF file as pdftotext reads it; empty when the tool fails.
QString pdfText(const QString& path);

// Print dialog answers for ScriptedUi::printDialogs: OK with a PDF file as the printer, or Cancel.
std::function<bool(QPrinter*)> printToPdf(const QString& path);
std::function<bool(QPrinter*)> cancelPrint();
