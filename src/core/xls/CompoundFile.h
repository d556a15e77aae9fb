#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class FileReplacement;

// OLE compound files, the container of Excel 97-2003 workbooks.
namespace CompoundFile {
// Numbers of the format.
constexpr int HeaderDifatEntries = 109;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifatSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
enum : quint8 { StreamEntry = 2, RootEntry = 5 };

// Writing makes a file of version 3 (512-byte sectors) holding one stream. Streams shorter than
// this would belong in the mini stream; they are padded with zeros instead, as readers accept
// trailing bytes after a workbook's last record.
constexpr int MinimumStreamSize = 4096;

// The stream is the pieces one after the other, so large parts need not be joined first.
// False when a write fails.
bool write(FileReplacement& out, const QString& streamName, const QList<QByteArray>& stream);
// The size of the whole file write() makes of the stream.
qint64 fileSize(const QList<QByteArray>& stream);

// Whether the file's first bytes are a compound file's signature.
bool hasSignature(QByteArrayView head);

// Reads files of versions 3 and 4: the stream of that name directly below the root storage,
// names compared without regard to case; nothing when the file is no compound file, lacks the
// stream or is damaged.
std::optional<QByteArray> readStream(QByteArrayView file, const QString& streamName);
// The same without copying a stream whose sectors follow one another in the file, as a large
// stream's mostly do: then the bytes are the file's own (QByteArray::fromRawData), so the file
// must outlive them; changing them copies them first.
std::optional<QByteArray> streamIn(QByteArrayView file, const QString& streamName);
std::optional<QByteArray> streamIn(QByteArray&& file, const QString& streamName) = delete;
} // namespace CompoundFile
