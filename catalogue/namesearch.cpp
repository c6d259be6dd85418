#include "namesearch.h"

#include <QChar>

namespace catalogue {

namespace {

// Yields the UTF-16 units of QString::toLower(text) one by one, so that a keystroke's
// walk over the whole list builds no strings. It follows Qt's quirks to the letter:
// text before the first character that changes is kept as it is, lone surrogates from
// there on become U+FFFD, and high surrogates at the very end are never touched.
class LowerCaseUnits
{
public:
    explicit LowerCaseUnits(QStringView text) noexcept
        : m_text(text)
        , m_convertEnd(text.size())
    {
        while (m_convertEnd > 0 && QChar::isHighSurrogate(m_text[m_convertEnd - 1].unicode()))
            --m_convertEnd;
    }

    bool next(char16_t &unit) noexcept
    {
        if (m_pendingPos < m_pendingCount) {
            unit = m_pending[m_pendingPos++];
            return true;
        }
        if (m_pos >= m_text.size())
            return false;
        const char16_t c = m_text[m_pos].unicode();
        if (m_pos >= m_convertEnd) {
            ++m_pos;
            unit = c;
            return true;
        }
        if (c < 0x80) {
            ++m_pos;
            if (c >= u'A' && c <= u'Z') {
                m_converting = true;
                unit = char16_t(c + (u'a' - u'A'));
            } else {
                unit = c;
            }
            return true;
        }

        char32_t codePoint = c;
        if (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(m_text[m_pos + 1].unicode())) {
            codePoint = QChar::surrogateToUcs4(c, m_text[m_pos + 1].unicode());
            m_pos += 2;
        } else {
            ++m_pos;
            if (QChar::isSurrogate(c)) {
                unit = m_converting ? char16_t(QChar::ReplacementCharacter) : c;
                return true;
            }
        }

        // U+0130 is the one character whose full lower-case mapping is two characters.
        m_pendingPos = 0;
        if (codePoint == 0x130) {
            m_converting = true;
            m_pending[0] = u'i';
            m_pending[1] = u'\u0307';
            m_pendingCount = 2;
        } else {
            const char32_t lower = QChar::toLower(codePoint);
            if (lower != codePoint)
                m_converting = true;
            if (QChar::requiresSurrogates(lower)) {
                m_pending[0] = QChar::highSurrogate(lower);
                m_pending[1] = QChar::lowSurrogate(lower);
                m_pendingCount = 2;
            } else {
                m_pending[0] = char16_t(lower);
                m_pendingCount = 1;
            }
        }
        unit = m_pending[m_pendingPos++];
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_convertEnd = 0;
    bool m_converting = false;
    char16_t m_pending[2] = {};
    int m_pendingCount = 0;
    int m_pendingPos = 0;
};

} // namespace

bool beginsWithIgnoringCase(QStringView entry, QStringView findText) noexcept
{
    // ASCII lowers one unit to one unit whatever stands around it, so a common ASCII
    // start is compared directly; most entries are settled by their first letter.
    const qsizetype shorter = qMin(entry.size(), findText.size());
    qsizetype i = 0;
    for (; i < shorter; ++i) {
        const char16_t a = entry[i].unicode();
        const char16_t b = findText[i].unicode();
        if ((a | b) >= 0x80)
            break;
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
        if (lower(a) != lower(b))
            return false;
    }
    if (i == findText.size())
        return true;
    if (i == entry.size())
        return false; // the find text goes on, and lowering never shortens a text

    LowerCaseUnits a(entry.left(findText.size()));
    LowerCaseUnits b(findText);
    char16_t ua = 0;
    char16_t ub = 0;
    for (;;) {
        const bool moreA = a.next(ua);
        const bool moreB = b.next(ub);
        if (moreA != moreB)
            return false;
        if (!moreA)
            return true;
        if (ua != ub)
            return false;
    }
}

} // namespace catalogue
