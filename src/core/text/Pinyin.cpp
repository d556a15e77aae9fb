#include "core/text/Pinyin.h"

#include <QChar>
#include <QHash>
#include <QThreadPool>
#include <memory>
#include <stdexcept>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {
// Surname readings that ICU's name rules miss.
const QHash<char32_t, QChar>& surnameOverrides() {
    static const QHash<char32_t, QChar> table{
        {U'朴', 'p'}, // Piáo
        {U'覃', 'q'}, // Qín
        {U'阚', 'k'}, // Kàn
        {U'莘', 's'}, // Shēn
    };
    return table;
}

// One transliterator per reading, created on first use and kept for the run.
class Readings {
public:
    static const Readings& instance() {
        static const Readings readings;
        return readings;
    }

    // The first letter of the character's pinyin in lower case; null when it has none.
    // A surname is read with the character after it, so compound surnames get their own
    // reading (万俟 mòqí, not wànqí).
    QChar initial(char32_t c, char32_t next, bool surname) const {
        if (surname) {
            const auto it = surnameOverrides().constFind(c);
            if (it != surnameOverrides().constEnd()) return *it;
        }
        // A school writes the same few names again and again, and a transliteration costs far more
        // than a lookup. Only a surname's reading depends on the character after it.
        const quint64 key = quint64(c) | (surname ? quint64(next) << 21 | quint64(1) << 42 : 0);
        const auto known = m_known.constFind(key);
        if (known != m_known.constEnd()) return *known;
        if (m_known.size() >= KnownReadings) m_known.clear();
        const QChar letter = transliterated(c, next, surname);
        m_known.insert(key, letter);
        return letter;
    }

private:
    static constexpr qsizetype KnownReadings = 65536;

    QChar transliterated(char32_t c, char32_t next, bool surname) const {
        icu::UnicodeString s(static_cast<UChar32>(c));
        if (surname && next) s.append(static_cast<UChar32>(next));
        (surname ? m_names : m_plain)->transliterate(s);
        if (s.isEmpty() || s.char32At(0) == static_cast<UChar32>(c)) return {};
        // Tone marks sit on the letter (ō, é): the base letter comes first after decomposition.
        const char32_t first = static_cast<char32_t>(s.char32At(0));
        const QString decomposed = QString::fromUcs4(&first, 1).normalized(QString::NormalizationForm_D);
        const QChar letter = decomposed.at(0).toLower();
        return letter >= 'a' && letter <= 'z' ? letter : QChar();
    }

    Readings() : m_names(create("Han-Latin/Names")), m_plain(create("Han-Latin")) {}

    static std::unique_ptr<icu::Transliterator> create(const char* id) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
            icu::Transliterator::createInstance(icu::UnicodeString(id), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !t)
            throw std::runtime_error(std::string("ICU transliterator ") + id + ": " + u_errorName(status));
        return t;
    }

    std::unique_ptr<icu::Transliterator> m_names;
    std::unique_ptr<icu::Transliterator> m_plain;
    mutable QHash<quint64, QChar> m_known;
};
} // namespace

void WarmUpPinyin() {
    QThreadPool::globalInstance()->start([] {
        try {
            Readings::instance();
        } catch (...) {
            // Reported by the first PinyinInitials, which tries again.
        }
    });
}

QString PinyinInitials(const QString& text, PinyinNameKind kind) {
    const QList<uint> chars = text.toUcs4(); // code points
    QString result;
    for (int i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c >= 0x20 && c <= 0x7E) {
            result += QChar(c);
        } else if ((c >= U'０' && c <= U'９') || (c >= U'Ａ' && c <= U'Ｚ') || (c >= U'ａ' && c <= U'ｚ')) {
            result += QChar(c - 0xFEE0);
        } else if (QChar::script(c) == QChar::Script_Han) {
            // Only a person's first character is a surname.
            const bool surname = kind == PinyinNameKind::Person && i == 0;
            const char32_t next = i + 1 < chars.size() ? chars[i + 1] : 0;
            const QChar letter = Readings::instance().initial(c, next, surname);
            if (!letter.isNull()) result += letter;
        }
    }
    return result;
}
