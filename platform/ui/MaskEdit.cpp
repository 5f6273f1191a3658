#include "platform/ui/MaskEdit.h"

#include <QSignalBlocker>
#include <QValidator>

#include <stdexcept>

namespace ui {

namespace {

// Converts typed text to the edit's character case as it is typed.
class CaseValidator : public QValidator {
public:
    CaseValidator(CharCase charCase, QObject* parent)
        : QValidator(parent)
        , m_case(charCase)
    {
    }

    State validate(QString& input, int&) const override
    {
        input = m_case == CharCase::ecUpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    CharCase m_case;
};

constexpr int kUnlimited = 32767; // QLineEdit's own default

} // namespace

QString maskErrorText()
{
    return QStringLiteral("Valor de entrada inválido. Use a tecla Esc para abandonar as alterações");
}

MaskEdit::MaskEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void MaskEdit::setEditMask(const QString& delphiMask)
{
    if (delphiMask == m_mask.text())
        return;
    const QString value = Text();
    m_mask = ui::EditMask(delphiMask);
    setInputMask(m_mask.inputMask());
    setTextValue(value);
    setCursorPosition(0); // typing starts at the first position, as in Delphi
}

void MaskEdit::setCharCase(ui::CharCase charCase)
{
    m_charCase = charCase;
    delete validator();
    if (charCase == ui::CharCase::ecNormal) {
        setValidator(nullptr);
        return;
    }
    setValidator(new CaseValidator(charCase, this));
    // Text already shown follows the new case, as in Delphi.
    const QString shown = QLineEdit::text();
    const QString converted = charCase == ui::CharCase::ecUpperCase ? shown.toUpper() : shown.toLower();
    if (converted != shown)
        QLineEdit::setText(converted);
}

void MaskEdit::setMaxLength(int length)
{
    m_maxLength = length;
    QLineEdit::setMaxLength(length > 0 ? length : kUnlimited);
}

QString MaskEdit::Text() const
{
    if (!isMasked())
        return QLineEdit::text();
    // Shown and not edited since: the value is the one given, byte for byte,
    // also where the mask cannot show it as it is.
    if (m_carregado && displayText() == m_textoCarregado)
        return m_valorCarregado;
    return m_mask.valueOf(displayText());
}

void MaskEdit::setTextValue(const QString& value)
{
    m_carregado = false;
    if (!isMasked()) {
        QLineEdit::setText(value);
        return;
    }
    const QString shown = m_mask.editTextOf(value);
    QLineEdit::setText(shown);
    if (displayText() != shown) {
        // Qt's mask moves a character it cannot take at its position (a gap
        // at a required position) on to the next one that takes it: put each
        // character at its own position instead.
        {
            const QSignalBlocker quiet(this);
            QLineEdit::setText(QString());
            for (int i = 0; i < shown.size(); ++i) {
                if (m_mask.isLiteralAt(i) || shown.at(i) == m_mask.blank())
                    continue;
                setCursorPosition(i);
                insert(QString(shown.at(i)));
            }
            setModified(false);
            end(false);
        }
        Q_EMIT textChanged(text());
    }
    m_valorCarregado = value;
    m_textoCarregado = displayText();
    m_carregado = true;
}

bool MaskEdit::maskValid() const
{
    return !isMasked() || m_mask.isBlank(displayText()) || m_mask.isComplete(displayText());
}

void MaskEdit::validateEdit() const
{
    if (!maskValid())
        throw std::runtime_error(maskErrorText().toStdString());
}

} // namespace ui
