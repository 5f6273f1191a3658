/*
 * Writes a QTextDocument as RTF and appends RTF to one, carrying text, paragraphs, bold and text
 * colour. Writing walks the blocks and their fragments, collecting colours on the way, and puts
 * the finished colour table before the body. Reading is one pass: run splits the input, control
 * changes the state of the current group, text gathers characters of equal format, and flush
 * inserts them at the document's end. Input without an RTF header is appended as plain text.
 */
#include "platform/ui/RichTextRtf.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace ui {

namespace {

void escape(QString& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator) {
            out += QStringLiteral("\\line ");
        } else if (u < 0x80) {
            out += c;
        } else {
            // RTF takes a signed 16-bit number; the '?' is what a reader without Unicode shows.
            out += QStringLiteral("\\u") + QString::number(qint16(u)) + u'?';
        }
    }
}

// Returns the colour's 1-based place in the table, adding it when new, so the first colour is 1.
// Alpha is masked off, so colours differing only in alpha share an entry.
int colourIndex(QList<QRgb>& table, const QColor& colour)
{
    const QRgb rgb = colour.rgb() & RGB_MASK;
    qsizetype i = table.indexOf(rgb);
    if (i < 0) {
        table.append(rgb);
        i = table.size() - 1;
    }
    return int(i) + 1; // 0 is the reader's default colour
}

// The settings of one brace group: copied when a group opens and dropped when it closes, so
// changes inside do not leak out. skip marks groups whose content is not document text.
struct State {
    int colour = 0;
    bool bold = false;
    bool skip = false;
    int unicodeSkip = 1;
};

class Reader {
public:
    Reader(QTextDocument& document, const QString& rtf)
        : m_rtf(rtf)
        , m_cursor(&document)
    {
        m_cursor.movePosition(QTextCursor::End);
        m_startBlock = !document.isEmpty();
    }

    void run()
    {
        std::vector<State> stack{State{}};
        qsizetype i = 0;
        const qsizetype n = m_rtf.size();
        int pendingSkip = 0;
        while (i < n) {
            const QChar c = m_rtf.at(i);
            if (c == u'{') {
                flush(stack.back());
                stack.push_back(stack.back());
                ++i;
                continue;
            }
            if (c == u'}') {
                flush(stack.back());
                // Only the brace closing the table's own group ends it; m_colourDepth tells it
                // from groups nested inside.
                if (m_inColourTable && stack.back().skip && m_colourDepth == int(stack.size()))
                    m_inColourTable = false;
                // The bottom state stays, so a surplus closing brace cannot leave the stack empty
                // for back().
                if (stack.size() > 1)
                    stack.pop_back();
                ++i;
                continue;
            }
            if (c == u'\\' && i + 1 < n) {
                const QChar next = m_rtf.at(i + 1);
                if (next.isLetter()) {
                    qsizetype j = i + 1;
                    while (j < n && m_rtf.at(j).isLetter() && m_rtf.at(j).unicode() < 0x80)
                        ++j;
                    const QString word = m_rtf.mid(i + 1, j - i - 1);
                    qsizetype k = j;
                    if (k < n && (m_rtf.at(k) == u'-' || m_rtf.at(k).isDigit()))
                        ++k;
                    while (k < n && m_rtf.at(k).isDigit())
                        ++k;
                    const bool hasNumber = k > j;
                    const int number = hasNumber ? m_rtf.mid(j, k - j).toInt() : 0;
                    // One space after a control word belongs to the word: "\cf2 Hi" gives the word
                    // cf, the number 2 and then the text "Hi".
                    if (k < n && m_rtf.at(k) == u' ')
                        ++k;
                    i = k;
                    control(stack, word, hasNumber, number, pendingSkip);
                    continue;
                }
                if (next == u'\'') {
                    const int byte = m_rtf.mid(i + 2, 2).toInt(nullptr, 16);
                    i += 4;
                    if (pendingSkip > 0) {
                        --pendingSkip;
                        continue;
                    }
                    text(stack.back(), QChar(char16_t(byte)));
                    continue;
                }
                if (next == u'*') {
                    stack.back().skip = true;
                    i += 2;
                    continue;
                }
                i += 2;
                if (next == u'~')
                    text(stack.back(), QChar(0xa0));
                else if (next == u'\\' || next == u'{' || next == u'}')
                    text(stack.back(), next);
                continue;
            }
            ++i;
            // Line breaks in the source are not text, and are passed over before pendingSkip so
            // they do not use it up.
            if (c == u'\r' || c == u'\n')
                continue;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (m_inColourTable && stack.back().skip) {
                // A semicolon closes an entry. In "{\colortbl ;\red255\green0\blue0;}" the first
                // one stores black as entry 0 and the second stores red as entry 1, so list
                // positions match the numbers of \cf.
                if (c == u';') {
                    m_colours.append(QColor(m_red, m_green, m_blue));
                    m_red = m_green = m_blue = 0;
                }
                continue;
            }
            text(stack.back(), c);
        }
        flush(stack.back());
    }

private:
    void control(std::vector<State>& stack, const QString& word, bool hasNumber, int number, int& pendingSkip)
    {
        State& s = stack.back();
        if (word == u"fonttbl" || word == u"stylesheet" || word == u"info" || word == u"pict" ||
            word == u"header" || word == u"footer") {
            s.skip = true;
        } else if (word == u"colortbl") {
            s.skip = true;
            m_inColourTable = true;
            m_colourDepth = int(stack.size());
            m_colours.clear();
            // The colour branch has to come before the test of s.skip below, because the table's
            // own group is skipped as text.
            m_red = m_green = m_blue = 0;
        } else if (m_inColourTable && s.skip) {
            if (word == u"red")
                m_red = number;
            else if (word == u"green")
                m_green = number;
            else if (word == u"blue")
                m_blue = number;
        } else if (s.skip) {
            return;
        } else if (word == u"par" || word == u"line") {
            flush(s);
            newParagraph();
        } else if (word == u"tab") {
            text(s, u'\t');
        } else if (word == u"b") {
            flush(s);
            s.bold = !hasNumber || number != 0;
        } else if (word == u"cf") {
            flush(s);
            s.colour = number;
        } else if (word == u"plain") {
            flush(s);
            s.bold = false;
            s.colour = 0;
        } else if (word == u"uc") {
            s.unicodeSkip = number;
        } else if (word == u"u") {
            text(s, QChar(char16_t(number < 0 ? number + 65536 : number)));
            pendingSkip = s.unicodeSkip;
        }
    }

    void text(const State& s, QChar c)
    {
        if (s.skip)
            return;
        if (!m_pending.isEmpty() && (s.bold != m_pendingState.bold || s.colour != m_pendingState.colour))
            flush(m_pendingState);
        m_pendingState = s;
        m_pending += c;
    }

    // Formats by m_pendingState, the state the gathered characters were read in. A paragraph that
    // is due is opened first, so the text lands in it.
    void flush(const State&)
    {
        if (m_pending.isEmpty())
            return;
        if (m_startBlock) {
            m_cursor.insertBlock();
            m_startBlock = false;
        }
        QTextCharFormat format;
        format.setFontWeight(m_pendingState.bold ? QFont::Bold : QFont::Normal);
        // Entry 0 of the table is the reader's default colour.
        const int index = m_pendingState.colour;
        // An index past the end of the table also gives black.
        format.setForeground(index > 0 && index < m_colours.size() ? m_colours.at(index) : QColor(Qt::black));
        m_cursor.insertText(m_pending, format);
        m_pending.clear();
    }

    // The new block waits until text or another paragraph mark follows, so a closing \par leaves
    // no empty paragraph behind. In "a\par\par b" the second mark inserts the one waiting, which
    // gives "a", an empty paragraph and "b".
    void newParagraph()
    {
        if (m_startBlock) {
            m_cursor.insertBlock();
            m_startBlock = false;
        }
        m_startBlock = true;
    }

    const QString& m_rtf;
    QTextCursor m_cursor;
    bool m_startBlock = false;
    bool m_inColourTable = false;
    int m_colourDepth = 0;
    int m_red = 0, m_green = 0, m_blue = 0;
    QList<QColor> m_colours;
    QString m_pending;
    State m_pendingState;
};

} // namespace

QString documentToRtf(const QTextDocument& document)
{
    QList<QRgb> colours;
    QString body;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!first)
            body += QStringLiteral("\\par\n");
        first = false;
        // Tracking starts anew in each block: 0 is no index colourIndex returns, so the first
        // fragment writes its \cf, and bold is switched off at the block's end to match the false
        // set here.
        int colour = 0;
        bool bold = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // A fragment without a foreground brush has no colour of its own and is written as
            // black.
            const int c = colourIndex(colours, format.foreground().style() == Qt::NoBrush
                                                   ? QColor(Qt::black)
                                                   : format.foreground().color());
            const bool b = format.fontWeight() >= QFont::DemiBold;
            if (c != colour) {
                body += QStringLiteral("\\cf") + QString::number(c) + u' ';
                colour = c;
            }
            if (b != bold) {
                body += b ? QStringLiteral("\\b ") : QStringLiteral("\\b0 ");
                bold = b;
            }
            escape(body, fragment.text());
        }
        if (bold)
            body += QStringLiteral("\\b0 ");
    }
    // The lone semicolon is entry 0, the default colour, which makes the first collected colour
    // number 1.
    QString table = QStringLiteral("{\\colortbl ;");
    for (const QRgb rgb : colours)
        table += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
    table += u'}';
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}") + table +
           QStringLiteral("\n\\f0\\fs16 ") + body + QStringLiteral("\\par\n}");
}

void appendRtf(QTextDocument& document, const QString& rtf)
{
    if (!rtf.trimmed().startsWith(QStringLiteral("{\\rtf"))) {
        if (rtf.isEmpty())
            return;
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        if (!document.isEmpty())
            cursor.insertBlock();
        // The explicit empty format keeps the text from taking on that of the text before it.
        cursor.insertText(rtf, QTextCharFormat());
        return;
    }
    Reader(document, rtf).run();
}

} // namespace ui
