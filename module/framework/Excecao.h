#pragma once

#include <QString>

#include <stdexcept>

// An error the module raises with its own message (Delphi's
// Exception.Create): the error dialog shows the message as it stands.
class Excecao : public std::runtime_error {
public:
    explicit Excecao(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString())
        , m_mensagem(mensagem)
    {
    }

    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The text an error shows: a module error's own message, else what the
// error says (a database error's what() is its Oracle-worded text).
inline QString MensagemDe(const std::exception& e)
{
    if (const auto* x = dynamic_cast<const Excecao*>(&e))
        return x->mensagem();
    return QString::fromUtf8(e.what());
}
