#include "platform/net/Secrets.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace net {

namespace {

void addForm(QStringList& forms, const QString& form)
{
    if (!form.isEmpty() && !forms.contains(form))
        forms.append(form);
}

// The short escape JSON has for a character, or null.
const char16_t* shortEscape(QChar c)
{
    switch (c.unicode()) {
    case u'"':
        return u"\\\"";
    case u'\\':
        return u"\\\\";
    case u'/':
        return u"\\/";
    case u'\b':
        return u"\\b";
    case u'\f':
        return u"\\f";
    case u'\n':
        return u"\\n";
    case u'\r':
        return u"\\r";
    case u'\t':
        return u"\\t";
    default:
        return nullptr;
    }
}

// The secret as a JSON writer may put it: each character as itself, as
// "\uXXXX" (hex in either case) or as its short escape ("\"", "\\", "\/",
// "\n" ...), in any mix.
QString jsonPattern(const QString& secret)
{
    QString pattern;
    for (QChar c : secret) {
        QString hex;
        for (QChar h : QString::number(c.unicode(), 16).rightJustified(4, u'0'))
            hex += h.isLetter() ? u'[' + QString(h) + h.toUpper() + u']' : QString(h);
        pattern += u"(?:" + QRegularExpression::escape(QString(c)) + u"|\\\\u" + hex;
        if (const char16_t* escape = shortEscape(c))
            pattern += u'|' + QRegularExpression::escape(QString::fromUtf16(escape));
        pattern += u')';
    }
    return pattern;
}

// The percent escapes of an encoded text with lower-case hex ("%2f"), the
// rest as it is.
QString lowerEscapes(QString encoded)
{
    for (qsizetype i = encoded.indexOf(u'%'); i >= 0 && i + 2 < encoded.size();
         i = encoded.indexOf(u'%', i + 3)) {
        encoded[i + 1] = encoded[i + 1].toLower();
        encoded[i + 2] = encoded[i + 2].toLower();
    }
    return encoded;
}

// Compiling a pattern costs far more than applying it, and the same few
// secrets are masked in every log row of a run.
const QRegularExpression& compiledPattern(const QString& pattern)
{
    static thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.constFind(pattern);
    if (it == cache.constEnd())
        it = cache.insert(pattern, QRegularExpression(pattern));
    return *it;
}

} // namespace

QStringList secretForms(const QString& secret)
{
    QStringList forms;
    if (secret.isEmpty())
        return forms;
    addForm(forms, secret);
    addForm(forms, QString(secret).replace(u'/', QStringLiteral("\\/")));
    const QByteArray url = QUrl::toPercentEncoding(secret);
    addForm(forms, QString::fromLatin1(url));
    addForm(forms, lowerEscapes(QString::fromLatin1(url)));
    addForm(forms, QString::fromLatin1(QUrl::toPercentEncoding(secret, " ")).replace(u' ', u'+'));
    addForm(forms, QString::fromLatin1(secret.toUtf8().toBase64()));
    return forms;
}

namespace {

// Every form of one secret as one pattern, longer forms first. A secret this
// long is masked wherever it stands; a shorter one only where it stands as a
// value of its own (no letter or digit touching it), so that a password "e"
// leaves "imprime" alone and still goes from "senha=e&".
QString secretPattern(const QString& secret)
{
    constexpr qsizetype kMaskedInsideWords = 8;
    QStringList forms = secretForms(secret);
    std::sort(forms.begin(), forms.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList alternatives;
    for (const QString& f : forms)
        alternatives << QRegularExpression::escape(f);
    alternatives << jsonPattern(secret);
    const QString any = u"(?:" + alternatives.join(u'|') + u')';
    if (secret.size() >= kMaskedInsideWords)
        return any;
    return u"(?<![\\p{L}\\p{N}])" + any + u"(?![\\p{L}\\p{N}])";
}

} // namespace

QString maskSecrets(QString text, const QStringList& secrets)
{
    const QString mask = QString::fromUtf16(maskedSecret);
    QStringList ordered;
    for (const QString& s : secrets)
        if (!s.isEmpty() && !ordered.contains(s))
            ordered.append(s);
    // A longer secret may hold a shorter one: it goes first, whole.
    std::sort(ordered.begin(), ordered.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : ordered)
        text.replace(compiledPattern(secretPattern(s)), mask);
    return text;
}

} // namespace net
