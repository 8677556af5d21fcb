/*
 * Reduces Vietnamese text to unaccented base letters for indexing and searching. Two character
 * maps, each built on first use, drive the folding: one serves lower-cased text, the other is
 * derived from it and keeps case. normalizeText produces blank-separated words that tokenize can
 * split, while foldContains looks for one folded string inside another, punctuation included.
 */
#include "core/offline/text_folding.h"

#include <QHash>

namespace brix {

namespace {

const QHash<QChar, QChar>& foldingMap()
{
    static const QHash<QChar, QChar> map = [] {
        const struct {
            char letter;
            const char16_t* characters;
        } groups[] = {
            {'a', u"àáạảãâầấậẩẫăằắặẳẵ"},
            {'e', u"èéẹẻẽêềếệểễ"},
            {'i', u"ìíịỉĩ"},
            {'o', u"òóọỏõôồốộổỗơờớợởỡ"},
            {'u', u"ùúụủũưừứựửữ"},
            {'y', u"ỳýỵỷỹ"},
            {'d', u"đĐ"},
        };
        QHash<QChar, QChar> m;
        for (const auto& group : groups) {
            for (const char16_t* c = group.characters; *c; ++c)
                m.insert(QChar(*c), QLatin1Char(group.letter));
        }
        return m;
    }();
    return map;
}

// The lower-case map plus the upper-case letters folded to upper-case bases.
const QHash<QChar, QChar>& caseKeepingFoldingMap()
{
    static const QHash<QChar, QChar> map = [] {
        QHash<QChar, QChar> m;
        const auto& lower = foldingMap();
        for (auto it = lower.cbegin(); it != lower.cend(); ++it) {
            // Đ is a key of the lower map too, folded to "d". Skipping it here leaves Đ to the
            // entry made from đ, which gives "D"; otherwise the result would depend on the hash
            // order.
            if (it.key().isLower()) {
                m.insert(it.key(), it.value());
                m.insert(it.key().toUpper(), it.value().toUpper());
            }
        }
        return m;
    }();
    return map;
}

QString lowerAndFold(const QString& text)
{
    // Lower-casing comes first because the map lists hardly any capitals: Ấ becomes ấ, then "a".
    QString result = text.toLower();
    const auto& map = foldingMap();
    for (QChar& c : result) {
        // No map key is ASCII, so these characters need no lookup.
        if (c.unicode() < 0x80)
            continue;
        const auto it = map.constFind(c);
        if (it != map.constEnd())
            c = *it;
    }
    return result;
}

bool isIndexCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // An underscore belongs to a word, so "a_b" stays whole.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

QString trimWhiteSpace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isFoldingWhiteSpace(text.at(begin)))
        ++begin;
    while (end > begin && isFoldingWhiteSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

bool isFoldingWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680
           || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F
           || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QString normalizeText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const QString folded = lowerAndFold(text);
    QString result;
    result.reserve(folded.size());
    bool pendingBlank = false;
    for (QChar c : folded) {
        if (isIndexCharacter(c)) {
            // The blank is written only once another word character follows, so runs collapse and
            // none leads or trails: " Cà-phê, sữa! " gives "ca phe sua".
            if (pendingBlank && !result.isEmpty())
                result += QLatin1Char(' ');
            pendingBlank = false;
            result += c;
        } else {
            // White space, punctuation and unfolded letters all separate words.
            pendingBlank = true;
        }
    }
    return result;
}

QStringList tokenize(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Splits at plain blanks only, not at tabs or punctuation, which normalizeText has already
    // turned into blanks.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString foldVietnameseLetters(const QString& text)
{
    QString result = text;
    const auto& map = caseKeepingFoldingMap();
    // Characters are replaced one for one, so length and positions stay the same: "Đà Nẵng" gives
    // "Da Nang".
    for (QChar& c : result) {
        if (c.unicode() < 0x80)
            continue;
        const auto it = map.constFind(c);
        if (it != map.constEnd())
            c = *it;
    }
    return result;
}

QString foldForSearch(const QString& text)
{
    if (text.isEmpty())
        return QString();
    return lowerAndFold(text);
}

bool foldContains(const QString& text, const QString& query)
{
    // Only the query's ends are trimmed; blanks inside it must match the text exactly. " PHỞ "
    // becomes "pho" and is found in "Phở bò", while a blank query matches every text.
    const QString foldedQuery = foldForSearch(trimWhiteSpace(query));
    if (foldedQuery.isEmpty())
        return true;
    return foldForSearch(text).contains(foldedQuery);
}

}  // namespace brix
