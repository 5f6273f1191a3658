#pragma once

#include <QString>

#include <stdexcept>

// A text that should hold a number does not (Delphi's EConvertError): the
// check-digit routines and the cipher raise it when handed non-digits.
class ErroConversao : public std::runtime_error {
public:
    explicit ErroConversao(const QString& texto)
        : std::runtime_error(texto.toStdString())
        , m_texto(texto) {}

    const QString& texto() const { return m_texto; }

    // "'12a' is not a valid integer value", as the run-time library words it.
    static ErroConversao inteiroInvalido(const QString& valor) {
        return ErroConversao(QStringLiteral("'") + valor + QStringLiteral("' is not a valid integer value"));
    }

private:
    QString m_texto;
};
