/*
 * Packs many texts into one byte buffer with a 32-bit start for each, its top bit marking two-byte
 * characters. A text comes either whole through add, or in pieces through start and append, as
 * Record::unicodeString hands them, followed by a call to end, which trims the text and records
 * its start. A text stays at one byte per character until its first wide piece, which widens it in
 * place.
 */
#include "core/xls/CellTexts.h"

#include <QtEndian>
#include <cstring>
#include <new>

void CellTexts::reserve(qsizetype texts, qsizetype bytes) {
    m_starts.reserve(m_starts.size() + size_t(texts));
    m_bytes.reserve(m_bytes.size() + bytes);
}

bool CellTexts::add(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) return false;
    start(0);
    bool narrow = true;
    // One byte each only when every code unit is at most 0xFF: "café" stays narrow, while a single
    // Chinese character makes the whole text wide.
    for (const QChar c : text)
        narrow = narrow && c.unicode() <= 0xFF;
    if (narrow) {
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + text.size());
        char* out = m_bytes.data() + at;
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = char(text[i].unicode());
    } else {
        m_wide = true;
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + text.size() * 2);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), m_bytes.data() + at);
    }
    end();
    return true;
}

void CellTexts::start(int) {
    m_start = m_bytes.size();
    m_wide = false;
}

void CellTexts::append(const char* bytes, int count, bool wide) {
    // Later narrow pieces of a wide text get a zero high byte each: 0xE9 becomes the bytes E9 00.
    if (wide && !m_wide) widen();
    if (wide || !m_wide) {
        m_bytes.append(bytes, qsizetype(count) * (wide ? 2 : 1));
        return;
    }
    const qsizetype at = m_bytes.size();
    m_bytes.resize(at + qsizetype(count) * 2);
    char* out = m_bytes.data() + at;
    for (int i = 0; i < count; ++i) {
        out[2 * i] = bytes[i];
        out[2 * i + 1] = 0;
    }
}

void CellTexts::widen() {
    const qsizetype count = m_bytes.size() - m_start;
    m_bytes.resize(m_start + count * 2);
    char* text = m_bytes.data() + m_start;
    // Backwards, because a character's two-byte copy lands at or past its one-byte place and would
    // overwrite characters not yet moved.
    for (qsizetype i = count - 1; i >= 0; --i) {
        text[2 * i] = text[i];
        text[2 * i + 1] = 0;
    }
    m_wide = true;
}

void CellTexts::end() {
    const int width = m_wide ? 2 : 1;
    const qsizetype length = (m_bytes.size() - m_start) / width;
    const char* text = m_bytes.constData() + m_start;
    const auto at = [text, width](qsizetype i) {
        return width == 2 ? QChar(qFromLittleEndian<quint16>(text + 2 * i)) : QChar(char16_t(uchar(text[i])));
    };
    qsizetype first = 0, last = length;
    while (first < last && at(first).isSpace())
        ++first;
    while (last > first && at(last - 1).isSpace())
        --last;
    // Source and destination overlap, hence memmove. A trimmed text keeps its width even when only
    // narrow characters remain.
    if (first > 0)
        std::memmove(m_bytes.data() + m_start, text + first * width, size_t((last - first) * width));
    m_bytes.resize(m_start + (last - first) * width);
    // Starts are kept in 31 bits.
    if (m_start >= qsizetype(Wide)) throw std::bad_alloc();
    m_starts.push_back(quint32(m_start) | (m_wide ? Wide : 0));
}

QString CellTexts::text(qsizetype index) const {
    // The slot is the index modulo 64, so indices 6 and 70 evict each other.
    Recent& recent = m_recent[size_t(index) % m_recent.size()];
    if (recent.index != index) recent = {index, made(index)};
    return recent.text;
}

QString CellTexts::made(qsizetype index) const {
    const qsizetype from = begin(index), bytes = endOf(index) - from;
    const char* data = m_bytes.constData() + from;
    if (!(m_starts[size_t(index)] & Wide)) return QString::fromLatin1(data, bytes);
    QString text(bytes / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(data, bytes / 2, text.data());
    return text;
}
