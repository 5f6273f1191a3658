#include "module/fiscal_docs/U_Inutilizacao_Servico.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"

namespace {

constexpr char16_t SQLParametrosInutilizacao[] =
    u"SELECT TO_CHAR(SYSDATE, 'YY') ANO, P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO,\n"
    u"       P.EDOC_SENHA, KORDA.SO_NUMERO(E.CGC) CNPJ_EMPRESA,\n"
    u"       (SELECT KORDA.SO_NUMERO(NVL(EN.CNPJ_CPF, EN.CPF_CNPJ)) FROM KORDA_VEN.ENTIDADE EN\n"
    u"         WHERE EN.ID_ENTIDADE = :ID_ENTIDADE) CNPJ_ENTIDADE\n"
    u"  FROM KORDA_NFE.PARAMETROS P, KORDA_FIS.EMPRESA E\n"
    u" WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    u"   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA";

} // namespace

TParametrosInutilizacao LeParametrosInutilizacao(double codigoEmpresa, double idEntidade)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QString::fromUtf16(SQLParametrosInutilizacao));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    q.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(idEntidade);
    q.Open();
    TParametrosInutilizacao p;
    if (q.IsEmpty())
        return p;
    p.encontrado = true;
    p.ano = q.FieldByName(QStringLiteral("ANO")).AsString();
    p.usuario = q.FieldByName(QStringLiteral("EDOC_USUARIO")).AsString();
    p.host = q.FieldByName(QStringLiteral("EDOC_HOST")).AsString().trimmed();
    p.porta = q.FieldByName(QStringLiteral("EDOC_PORTA")).AsString().trimmed();
    p.grupo = q.FieldByName(QStringLiteral("EDOC_GRUPO")).AsString();
    p.senha = q.FieldByName(QStringLiteral("EDOC_SENHA")).AsString();
    p.cnpj = q.FieldByName(idEntidade > 0 ? QStringLiteral("CNPJ_ENTIDADE") : QStringLiteral("CNPJ_EMPRESA"))
                 .AsString();
    return p;
}

QString ServidorInutilizacao(const TParametrosInutilizacao& p)
{
    const bool comEsquema = p.host.startsWith(u"http://", Qt::CaseInsensitive) ||
                            p.host.startsWith(u"https://", Qt::CaseInsensitive);
    return (comEsquema ? p.host : QStringLiteral("http://") + p.host) + u':' + p.porta;
}

net::HttpClient ClienteInutilizacao(const TParametrosInutilizacao& p)
{
    net::HttpClient http;
    http.setManagerCookie(p.cnpj, p.grupo, p.usuario, p.senha);
    return http;
}

void ValidaExcecaoInutilizacao(const QString& retorno)
{
    if (retorno.contains(u"|102|") && !retorno.contains(u"EXCEPTION") &&
        !retorno.contains(u"REJEICAO", Qt::CaseInsensitive))
        return;
    const qsizetype primeira = retorno.indexOf(u',');
    const qsizetype segunda = primeira < 0 ? -1 : retorno.indexOf(u',', primeira + 1);
    const QString resto = segunda < 0 ? QString() : retorno.mid(segunda + 1);
    throw Excecao(resto.trimmed().isEmpty() ? retorno : resto);
}
