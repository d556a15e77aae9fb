/*
 * A thin wrapper over QString::split: "a,,b" split at ',' gives three pieces, the middle one
 * empty.
 */
#include "core/text/StringList.h"

QStringList SplitToStringList(const QString& text, QChar separator) {
    return text.split(separator, Qt::KeepEmptyParts);
}
