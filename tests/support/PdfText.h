#pragma once
#include <QString>

// The text of a PDF file as pdftotext reads it; empty when the tool fails.
QString pdfText(const QString& path);
