// The closing's dialogue with the fiscal authority: the situation of the
// access key and the recipient's confirmation of the operation.

#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"

#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <stdexcept>

namespace {

// The key's situation at the fiscal authority, from its status code. Only an
// authorised document (100, or 150 authorised out of time) may be closed;
// 101 and 151 are cancellations; anything else (denied, not found, an
// error of the request) refuses the closing with the authority's own text.
struct SituacaoSefaz {
    QString situacao; // "AUTORIZADA", "CANCELADA", or empty for any other answer
    QString codigo;
    QString motivo;
};

SituacaoSefaz LeSituacao(const QString& retorno)
{
    const xml::OwnedNode cStat = LocalizaNoXml(QStringLiteral("cStat"), retorno, QString());
    if (!cStat)
        throw std::runtime_error(QStringLiteral("A resposta da SEFAZ à consulta da chave de acesso não "
                                                "contém o código de situação (cStat).")
                                     .toStdString());
    SituacaoSefaz s;
    s.codigo = cStat->text().trimmed();
    const xml::OwnedNode xMotivo = LocalizaNoXml(QStringLiteral("xMotivo"), retorno, QString());
    s.motivo = xMotivo ? xMotivo->text().trimmed() : QString();
    if (s.codigo == u"100" || s.codigo == u"150")
        s.situacao =
            TNota_Entrada_Fechamento::DescricaoSituacaoSefaz(ConverteCStatSituacao(s.codigo.toInt()));
    else if (s.codigo == u"101" || s.codigo == u"151")
        s.situacao =
            TNota_Entrada_Fechamento::DescricaoSituacaoSefaz(ConverteCStatSituacao(s.codigo.toInt()));
    return s;
}

QString ApenasDigitos(const QString& texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos += c;
    return digitos;
}

} // namespace

QString TNota_Entrada_Fechamento::DescricaoSituacaoSefaz(const QString& letra)
{
    if (letra == u"A")
        return QStringLiteral("AUTORIZADA");
    if (letra == u"C")
        return QStringLiteral("CANCELADA");
    return QStringLiteral("DENEGADA");
}

QString TNota_Entrada_Fechamento::UFOrgaoSefaz(int codigo)
{
    return ValorSQL(Banco(),
                    QStringLiteral("SELECT UF FROM KORDA_MAT.ESTADO WHERE "
                                   "CODIGO_ORGAO_SEFAZ = :pcodigo_orgao_sefaz"),
                    {{QStringLiteral("pcodigo_orgao_sefaz"), rtl::Variant(codigo)}})
        .toString();
}

QString TNota_Entrada_Fechamento::RetornaFusoHorario(const QString& uf)
{
    const QString fuso = ::RetornaFusoHorario(uf).trimmed();
    return fuso.isEmpty() ? QStringLiteral("-03:00") : fuso;
}

TNota_Entrada_Fechamento::Manifesto TNota_Entrada_Fechamento::VerificaSituacaoSefaz()
{
    Manifesto manifesto;
    const QString chave = Texto("CHAVE_ACESSO_NFE").trimmed();
    const QString especie = Texto("ESPECIE").trimmed().toUpper();
    if (BuscaConfiguracao(QStringLiteral("valida_situacao_ne_fechamento")).toInt() != 1 || chave.isEmpty() ||
        (especie != u"NFE" && especie != u"CTE"))
        return manifesto;
    // The fiscal authority is not asked while importing: the closing of an
    // imported invoice passes here and is checked again when closed by hand.
    if (NotaGeradaPorXML)
        return manifesto;

    const QString emitente = chave.mid(6, 3) == u"000" ? chave.mid(9, 11) : chave.mid(6, 14);
    const QString uf = UFOrgaoSefaz(chave.left(2).toInt());
    const int empresa = int(Nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger());
    SituacaoSefaz situacao;
    {
        const auto componente =
            CriaComponente(especie == u"NFE" ? edoc::DocumentKind::Nfe : edoc::DocumentKind::Cte, empresa);
        componente->cnpj = emitente;
        componente->uf = uf;
        situacao = LeSituacao(componente->queryByKey(chave));
    }

    db::Query consulta(&Banco());
    consulta.SQL.SetText(QStringLiteral("SELECT ID_MDECONSULTARETORNO, SITUACAO_NFE\n"
                                        "  FROM KORDA_FIS.MDE_CONSULTARETORNO\n"
                                        " WHERE CHAVE = :CHAVE"));
    consulta.ParamByName(QStringLiteral("CHAVE")).SetAsString(chave);
    consulta.Open();
    const bool baixada = !consulta.IsEmpty();
    const rtl::Variant idBaixada =
        baixada ? consulta.FieldByName(QStringLiteral("ID_MDECONSULTARETORNO")).Value() : rtl::Variant();
    consulta.Close();

    const QString numero = Texto("NOTA_ENTRADA");
    if (situacao.situacao == u"CANCELADA") {
        if (baixada) {
            db::Params p;
            p.CreateParam(QStringLiteral("ID")).SetValue(idBaixada);
            Banco().Execute(QStringLiteral("UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET "
                                           "SITUACAO_NFE = 'CANCELADA'\n"
                                           " WHERE ID_MDECONSULTARETORNO = :ID"),
                            p);
        }
        Recusa(QStringLiteral("Nota de Entrada ") + numero + QStringLiteral(", Chave de Acesso ") + chave +
                   QStringLiteral(" não pode ser fechada, pois encontra-se com a "
                                  "situação na sefaz de: ") +
                   situacao.situacao + QStringLiteral("!"),
               ui::mtError, true);
    }
    if (situacao.situacao.isEmpty())
        Recusa(QStringLiteral("Nota de Entrada ") + numero + QStringLiteral(", Chave de Acesso ") + chave +
                   QStringLiteral(" não pode ser fechada. Situação na sefaz: ") + situacao.codigo +
                   QStringLiteral(" - ") + situacao.motivo + QStringLiteral("!"),
               ui::mtError, true);

    // Authorised: the recipient confirms the operation once per key.
    if (baixada && especie == u"NFE" &&
        !ExisteSQL(Banco(),
                   QStringLiteral("SELECT 1 FROM KORDA_NFE.HISTORICO_MANIFESTO "
                                  "WHERE CHAVE_ACESSO = :CHAVE "
                                  "AND EVENTO = '1'"),
                   {{QStringLiteral("CHAVE"), rtl::Variant(chave)}})) {
        manifesto.enviar = true;
        manifesto.chave = chave;
    }
    return manifesto;
}

void TNota_Entrada_Fechamento::EnviaManifesto(const Manifesto& manifesto)
{
    if (!manifesto.enviar)
        return;
    const int empresa = int(Nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger());
    // The recipient is the invoice's own company (the workspace's company
    // list may stand on "<Todas>").
    const QString cnpj = ApenasDigitos(ValorSQL(Banco(),
                                                QStringLiteral("SELECT CGC FROM KORDA_FIS.EMPRESA "
                                                               "WHERE CODIGO_EMPRESA = :EMPRESA"),
                                                {{QStringLiteral("EMPRESA"), rtl::Variant(empresa)}})
                                           .toString());
    const QString dataHora = ValorSQL(Banco(), QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') "
                                                              "|| 'T' || TO_CHAR(SYSDATE, "
                                                              "'HH24:MI:SS') FROM DUAL"))
                                 .toString();

    QString retorno;
    {
        const auto componente = CriaComponente(edoc::DocumentKind::Nfe, empresa);
        componente->uf = UFOrgaoSefaz(manifesto.chave.left(2).toInt());
        edoc::RecipientEvent evento;
        evento.kind = 1;
        evento.accessKey = manifesto.chave;
        evento.recipientCnpj = cnpj;
        evento.justification = QStringLiteral("Confirmação Manifesto");
        evento.dateTime = dataHora;
        evento.sequence = 1;
        evento.timeZone = RetornaFusoHorario(componente->uf);
        evento.authority = QStringLiteral("91");
        retorno = componente->sendRecipientEvent(evento);
    }
    const TRetornoManager lido = LeRetornoSefaz(retorno).value_or(TRetornoManager());
    if (lido.situacao != u"135")
        Recusa(QStringLiteral("Nota de Entrada ") + Texto("NOTA_ENTRADA") +
                   QStringLiteral(", Chave de Acesso ") + manifesto.chave +
                   QStringLiteral(" não pode ser manifestada pelo seguinte motivo: ") +
                   lido.descricaoSituacao + QStringLiteral("!"),
               ui::mtError);

    db::Params p;
    p.CreateParam(QStringLiteral("CHAVE")).SetAsString(manifesto.chave);
    p.CreateParam(QStringLiteral("RETORNO")).SetAsString(retorno);
    Banco().Execute(QStringLiteral("INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO\n"
                                   "  (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, "
                                   "EVENTO, JUSTIFICATIVA, "
                                   "USUARIO, WEBSERVICE_RETORNO)\n"
                                   "VALUES (KORDA_NFE.SQ_HISTORICO_MANIFESTO.NEXTVAL, "
                                   ":CHAVE, SYSDATE, '1', NULL, "
                                   "USER, :RETORNO)"),
                    p);
}
