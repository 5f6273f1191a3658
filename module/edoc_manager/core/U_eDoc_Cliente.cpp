/*
 * Sends requests to the document-manager service through one HttpClient. configure() checks the
 * login, then stores the cookie, the server and the delimiter; a request first demands a server,
 * then joins it with the path and returns the reply masked. The post variants differ in the body
 * they build and share postar() for the sending. After clear() requests raise until the client is
 * configured again.
 */
#include "module/edoc_manager/core/U_eDoc_Cliente.h"

#include "module/fiscal_docs/U_Inutilizacao_Servico.h"
#include "module/framework/Excecao.h"

#include <QUrl>

namespace {

// An empty value passes: this looks for forbidden characters only, not for presence.
bool valorLoginValido(const QString& valor)
{
    return !valor.contains(u'&') && !valor.contains(u';') && !valor.contains(u'\r') && !valor.contains(u'\n');
}

} // namespace

QByteArray CorpoFormEdoc(const TCamposEdoc& campos)
{
    QByteArray corpo;
    for (const auto& [nome, valor] : campos) {
        // An empty value drops its name as well, so three fields with an empty second one give two
        // pairs and a single "&".
        if (valor.isEmpty())
            continue;
        // Tests the body so far, not the position, so a skipped first field leaves no leading "&".
        if (!corpo.isEmpty())
            corpo += '&';
        corpo += nome.toUtf8() + '=' + net::managerEncode(valor);
    }
    return corpo;
}

void TEdocClienteWeb::configure(const TLoginEdoc& login)
{
    // Cleared before the checks, so a refused login leaves no former server to send to.
    clear();
    const std::pair<const QString*, const char16_t*> valores[] = {{&login.cnpj, u"CNPJ"},
                                                                  {&login.grupo, u"Grupo"},
                                                                  {&login.usuario, u"Usuario"},
                                                                  {&login.senha, u"Senha"}};
    for (const auto& [valor, nome] : valores)
        if (!valorLoginValido(*valor))
            throw Excecao(
                QStringLiteral("Atenção! %1 do eDoc contém caractere não permitido (\"&\", \";\" ou "
                               "quebra de linha)!")
                    .arg(QString::fromUtf16(nome)));
    TParametrosInutilizacao p;
    p.host = login.host.trimmed();
    p.porta = login.porta.trimmed();
    m_http.headers.clear();
    m_http.setManagerCookie(login.cnpj, login.grupo, login.usuario, login.senha);
    // Set after the cookie, so configurado() turns true only once the login is in place.
    m_servidor = ServidorInutilizacao(p);
    m_delimitador = login.delimitador;
}

void TEdocClienteWeb::clear()
{
    m_servidor.clear();
    m_delimitador.clear();
    m_http.headers.clear();
}

void TEdocClienteWeb::exigeServidor() const
{
    if (m_servidor.isEmpty())
        throw Excecao(QStringLiteral("Atenção! Parâmetros do eDoc não configurados!"));
}

QString TEdocClienteWeb::get(const QString& caminho)
{
    exigeServidor();
    const QUrl url = QUrl::fromEncoded(net::managerTarget(m_servidor + caminho), QUrl::StrictMode);
    return m_http.masked(m_http.get(url).text());
}

QString TEdocClienteWeb::postar(const QString& caminho, const QByteArray& corpo)
{
    exigeServidor();
    const QUrl url = QUrl::fromEncoded(net::managerTarget(m_servidor + caminho), QUrl::StrictMode);
    return m_http.masked(m_http.post(url, corpo).text());
}

QString TEdocClienteWeb::postForm(const QString& caminho, const TCamposEdoc& campos)
{
    return postar(caminho, CorpoFormEdoc(campos));
}

QString TEdocClienteWeb::postTx2(const QString& caminho, const QStringList& linhas, const TCamposEdoc& extras)
{
    // The lines travel as one field, joined by CR LF with none after the last; the extra fields
    // follow.
    TCamposEdoc campos{{QStringLiteral("arquivo"), linhas.join(QStringLiteral("\r\n"))}};
    campos += extras;
    return postar(caminho, CorpoFormEdoc(campos));
}

// Unlike the form body, the pairs make one text, each ended by CR LF, that is encoded as a whole,
// names and "=" included.
QString TEdocClienteWeb::postTextoCodificado(const QString& caminho, const TCamposEdoc& campos)
{
    QString texto;
    for (const auto& [nome, valor] : campos)
        if (!valor.isEmpty())
            texto += nome + u'=' + valor + QStringLiteral("\r\n");
    return postar(caminho, net::managerEncode(texto));
}
