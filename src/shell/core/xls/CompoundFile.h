#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class FileReplacement;

// Writes an OLE compound file (version 3, 512-byte sectors) holding one stream, the container
// of Excel 97-2003 workbooks.
namespace CompoundFile {
// Streams shorter than this would belong in the mini stream; they are padded with zeros instead,
// as readers accept trailing bytes after a workbook's last record.
constexpr int MinimumStreamSize = 4096;

// The stream is the pieces one after the other, so large parts need not be joined first.
// False when a write fails.
bool write(FileReplacement& out, const QString& streamName, const QList<QByteArray>& stream);
// The size of the whole file write() makes of the stream.
qint64 fileSize(const QList<QByteArray>& stream);
} // namespace CompoundFile
