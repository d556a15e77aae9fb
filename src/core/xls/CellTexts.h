#pragma once
#include "core/xls/BiffRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

// The texts of a worksheet's cells, trimmed of blanks as QString::trimmed trims, in one block of
// bytes: characters of one byte (Latin-1) where every character of the text fits one, else of
// two (UTF-16, little-endian). A workbook of millions of short texts would take some fifty bytes
// for each as strings of their own, and long texts twice their bytes.
class CellTexts : public Biff::Characters {
public:
    // Room for this many more texts of this many bytes, taken at once.
    void reserve(qsizetype texts, qsizetype bytes);
    qsizetype size() const { return qsizetype(m_starts.size()); }
    // Adds the text; false, adding nothing, when it is blank.
    bool add(QStringView text);
    // Adds the text read from a record: its characters come through start() and append(), then
    // end() trims and keeps it, blank or not.
    void start(int) override;
    void append(const char* bytes, int count, bool wide) override;
    void end();

    bool isEmpty(qsizetype index) const { return begin(index) == endOf(index); }
    // Not to be called from two threads at once: it keeps the texts last asked for.
    QString text(qsizetype index) const;

private:
    static constexpr quint32 Wide = 0x80000000;
    qsizetype begin(qsizetype index) const { return m_starts[size_t(index)] & ~Wide; }
    qsizetype endOf(qsizetype index) const {
        return size_t(index) + 1 < m_starts.size() ? begin(index + 1) : m_bytes.size();
    }
    QString made(qsizetype index) const;
    // The characters of the text being read, from m_start on, turned to two bytes each.
    void widen();

    QByteArray m_bytes;
    // Where each text starts in m_bytes, with Wide set for characters of two bytes.
    std::vector<quint32> m_starts;
    qsizetype m_start = 0;
    bool m_wide = false;
    // The texts last asked for, each in the slot its index picks: a text that many cells show,
    // long or not, is put together once rather than for each cell.
    struct Recent {
        qsizetype index = -1;
        QString text;
    };
    mutable std::array<Recent, 64> m_recent;
};
