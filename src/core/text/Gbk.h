#pragma once
#include <QByteArray>
#include <QString>

// Code page 936, the encoding of the settings file and of the .xls text cells.
// Characters without a GBK byte sequence become '?'.
namespace Gbk {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
int byteLength(const QString& text);
// The longest leading part of text whose GBK form fits in maxBytes, cut at a whole character.
QByteArray encodeTruncated(const QString& text, int maxBytes);
} // namespace Gbk
