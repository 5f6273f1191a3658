/*
 * Turns the authority's replies into document records and writes the resulting state to the stored
 * NF-e. A reply text passes through lerRetornoConsulta, then normalizarRetorno splits the access
 * key and converts the status code to a state letter, and aplicarSituacaoNFe acts on that letter.
 * interpretarRetornoContingencia is the variant for a contingency mode, adding its rules after the
 * same normalisation. No state is kept between calls: the database handle and the document id are
 * passed in, and the id then travels inside the record.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo_Retorno.h"

#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"

#include <exception>

namespace {

// The access key's parts (positions counted from 1): model 21-22, series
// 23-25, number 26-34, emission type 35.
QString parteChave(const QString& chave, int inicio, int tamanho)
{
    // mid counts from 0, hence the minus one: start 26 with length 9 reads indexes 25 to 33. A key
    // that is too short gives a shorter or empty part, not an error.
    return chave.mid(inicio - 1, tamanho);
}

} // namespace

QString descricaoSituacaoNFe(db::Database* banco, const QString& situacao)
{
    db::Query q(banco);
    q.SQL.SetText(QStringLiteral(
        "SELECT SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(:SITUACAO, 'NF'), 1, 100) DESCRICAO_SITUACAO FROM DUAL"));
    q.ParamByName(QStringLiteral("SITUACAO")).SetAsString(situacao);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

TRetornoManager normalizarRetorno(db::Database* banco, const TRetornoManager& s, double id)
{
    TRetornoManager o;
    try {
        o.id_documento = id;
        o.chaveAcesso = s.chaveAcesso;
        o.digitoChaveAcesso = s.chaveAcesso.right(1);
        o.numero_documento = parteChave(s.chaveAcesso, 26, 9);
        o.serie_documento = parteChave(s.chaveAcesso, 23, 3);
        o.formaEmissao = parteChave(s.chaveAcesso, 35, 1);
        o.modeloDocumento = parteChave(s.chaveAcesso, 21, 2);
        // The raw status code is kept here because `situacao` changes meaning: in the incoming
        // record it is the code, in the outgoing one the state letter.
        o.codigoRetorno = s.situacao;
        o.descricaoRetorno = s.descricaoSituacao.isEmpty() ? s.descricaoRetorno : s.descricaoSituacao;
        // Limited to model 55. Either sign is enough: a key with 4 at position 35 sets the flag
        // whatever the reason says, and a reason sets it only with the word in capitals and a
        // space on both sides.
        o.EPEC =
            o.modeloDocumento == u"55" && (o.descricaoRetorno.contains(u" EPEC ") || o.formaEmissao == u"4");
        // Blanks around the code are dropped, so " 100 " converts as 100; an empty or non-numeric
        // code converts as 0.
        o.situacao = ConverteCStatSituacao(s.situacao.trimmed().toInt());
        o.dataAutorizacao = s.dataAutorizacao;
        o.dataCancelamento = s.dataCancelamento;
        o.dataEncerramento = s.dataEncerramento;
        o.protocolo = s.protocolo;
        o.protocoloCancelamento = s.protocoloCancelamento;
        o.protocoloEncerramento = s.protocoloEncerramento;
        // The XML lines are held by pointer and may be missing, which gives an empty text.
        o.xmlDestinatario = s.XML ? s.XML->join(u'\n') : QString();
        // Without a letter there is nothing to describe, and the database query is skipped.
        if (!o.situacao.isEmpty())
            o.descricaoSituacao = descricaoSituacaoNFe(banco, o.situacao);
    } catch (const std::exception& e) {
        throw Excecao(
            QStringLiteral("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \r") +
            MensagemDe(e));
    }
    return o;
}

TRetornoManager interpretarRetornoContingencia(db::Database* banco, double id, const TRetornoManager& p,
                                               const QString& modo)
{
    try {
        const QString motivo = p.descricaoSituacao.isEmpty() ? p.descricaoRetorno : p.descricaoSituacao;
        // Judged on the incoming reason text, chosen by the same preference as in
        // normalizarRetorno: the situation's description first, the reply's when that is empty.
        const bool contingencia = contingenciaAceita(modo, motivo);
        TRetornoManager r = normalizarRetorno(banco, p, id);
        r.id_documento = id;
        // Has to follow the normalisation, since the rules work on the finished record.
        aplicarRegrasContingencia(r, modo, contingencia);
        return r;
    } catch (const std::exception& e) {
        throw Excecao(
            QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \r") +
            MensagemDe(e));
    }
}

std::optional<TRetornoManager> lerRetornoConsulta(const QString& resposta, const QString& tagChave)
{
    std::optional<TRetornoManager> lido;
    try {
        lido = LeRetornoSefaz(resposta);
    } catch (const std::exception&) {
        // A parser failure is not passed on; it counts as no reading and leaves the tags below as
        // the second chance.
        lido.reset();
    }
    if (!lido && resposta.contains(u"cStat")) {
        TRetornoManager t;
        t.situacao = ExtraiConteudoTag(resposta, QStringLiteral("<cStat"), QStringLiteral("</cStat"));
        t.protocolo = ExtraiConteudoTag(resposta, QStringLiteral("<nProt"), QStringLiteral("</nProt"));
        if (!tagChave.isEmpty())
            t.chaveAcesso =
                ExtraiConteudoTag(resposta, QStringLiteral("<") + tagChave, QStringLiteral("</") + tagChave);
        t.descricaoSituacao =
            ExtraiConteudoTag(resposta, QStringLiteral("<xMotivo"), QStringLiteral("</xMotivo"));
        lido = t;
    }
    return lido;
}

TRetornoManager consultarSituacaoNFe(db::Database* banco, edoc::DocumentComponent& spdNFe,
                                     const QString& chave, double id)
{
    const std::optional<TRetornoManager> lido =
        lerRetornoConsulta(spdNFe.queryByKey(chave), QStringLiteral("chNFe"));
    // An unreadable reply raises no error here: a default record is normalised instead, and the
    // caller gets the document id with empty key parts.
    return normalizarRetorno(banco, lido.value_or(TRetornoManager{}), id);
}

void aplicarSituacaoNFe(db::Database* banco, const TRetornoManager& r, bool reenviar,
                        const TAcoesSituacaoNFe& acoes)
{
    // The id comes from the record itself, so the record must have been normalised for the
    // document that is to be changed.
    const double id = r.id_documento;
    if (r.situacao == u"A") {
        setarSituacaoNFeAutorizada(banco, r.protocolo, r.dataAutorizacao, r.situacao, id);
    } else if (r.situacao == u"G") {
        setarSituacaoNFeDenegada(banco, id);
    } else if (r.situacao == u"C") {
        if (!acoes.cancelarNFe)
            throw Excecao(QStringLiteral("O gerenciador e-Doc ainda não trata o cancelamento de NF-e."));
        acoes.cancelarNFe(r);
    } else if (r.situacao == u"P") {
        setarSituacaoNFeProcessamento(banco, id);
        validarRegraTransportadoraNFe(banco, id);
        // Both conditions are needed, so a caller can pass `reenviar` as false to store the state
        // without starting another send.
        if (r.EPEC && reenviar) {
            if (!acoes.reenviarNFe)
                throw Excecao(QStringLiteral("O gerenciador e-Doc ainda não reenvia a NF-e em EPEC."));
            // The cast keeps all the digits: as a double, 12345678 would become the text
            // 1.23457e+07.
            acoes.reenviarNFe(QString::number(qint64(id)), r.chaveAcesso);
        }
    } else if (r.situacao == u"D") {
        setarSituacaoNFeDigitacao(banco, id);
        // Without a callback the emission form is still reset, with an empty reason.
        setarFormaEmissaoNFe(banco, id, 1, acoes.motivoContingencia ? acoes.motivoContingencia() : QString());
    }
}
