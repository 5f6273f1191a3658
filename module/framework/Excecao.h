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
