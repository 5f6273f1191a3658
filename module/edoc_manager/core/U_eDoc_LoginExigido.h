#pragma once

// The service login values both set-ups check before the client is
// configured, in this order, each with its message.
struct ExigidoEdoc {
    const char16_t* coluna;
    const char16_t* mensagem;
};
inline constexpr ExigidoEdoc ExigidosEdoc[] = {
    {u"EDOC_HOST", u"Atenção! Host não configurado!"},
    {u"EDOC_PORTA", u"Atenção! Porta não configurada!"},
    {u"EDOC_GRUPO", u"Atenção! Grupo não configurado!"},
    {u"EDOC_USUARIO", u"Atenção! Usuario não configurado!"},
    {u"EDOC_SENHA", u"Atenção! Senha não configurada!"},
    {u"EDOC_DELIMITADOR", u"Atenção! Delimitador não configurado!"},
};
