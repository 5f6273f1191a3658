/*
 * Consults, cancels and voids point-of-sale NFC-e and NF-e through the document service's HTTP
 * routes. A cancellation is run by cancelarCupom, which marks the coupon cancelled inside a
 * database transaction and then runs a callback that talks to the service; the callback's answer
 * decides between commit and rollback. CancelarNFCe supplies that callback and takes the outcome
 * from a fresh consultation, not from the cancel reply. Voiding works on a range of numbers and
 * returns the service's reply as a record. Replies are text, split at the delimiter held by
 * m_nucleo.
 */
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_NFCeServico.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Dialogs.h"

#include <QColor>

using namespace Qt::StringLiterals;
using namespace nfce_servico;

namespace {

// The reply cut at its first two delimiters: first field, second field, the rest.
QStringList tresCampos(const QString& resposta, const QString& d)
{
    // An empty delimiter counts as not found, so the whole reply becomes the first field. With "|"
    // as delimiter, "a|b|c|d" gives a = 1 and b = 3, hence "a", "b" and "c|d". The list has three
    // entries whatever the reply, so callers may index 0 to 2 directly.
    const qsizetype a = d.isEmpty() ? -1 : resposta.indexOf(d);
    if (a < 0)
        return {resposta, QString(), QString()};
    const qsizetype b = resposta.indexOf(d, a + d.size());
    if (b < 0)
        return {resposta.left(a), resposta.mid(a + d.size()), QString()};
    return {resposta.left(a), resposta.mid(a + d.size(), b - a - d.size()), resposta.mid(b + d.size())};
}

} // namespace

TRetornoManager TeDocNFCe::ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                                         TTipoEnvioNFCe TipoEnvio)
{
    // Lines logged with id 0 stay on the tape; the coupon's id goes only to the consultation.
    RegistrarLogNFCe(tracos(), mmFita, 0);
    RegistrarLogNFCe(u"Consultando NFCe..."_s, mmFita, 0);
    RegistrarLogNFCe(u"   Aguardando retorno da SEFAZ..."_s, mmFita, 0);
    const TRetornoManager r = consultarNFCePorChave(chave_Acesso, TipoEnvio, id_Cupom);
    RegistrarLogNFCe(u"   "_s + r.descricaoRetorno, mmFita, 0);
    RegistrarLogNFCe(u"Término da Consulta."_s, mmFita, 0);
    RegistrarLogNFCe(tracos(), mmFita, 0);
    return r;
}

void TeDocNFCe::postarCancelamentoNFCe(const QString& chave, const QString& justificativa,
                                       TRetornoManager& resultado, TTipoEnvioNFCe tipo, double id)
{
    db::Query& p = Q_Parametros_NFCe_DBE();
    // Each value is encoded once, as a field of its own.
    const QString resposta = m_nucleo.transporte().postForm(
        rota(tipo) + u"cancela"_s, {{u"ChaveNota"_s, chave},
                                    {u"Justificativa"_s, justificativa},
                                    {u"CNPJ"_s, p.FieldByName(u"CNPJ"_s).AsString()},
                                    {u"Grupo"_s, p.FieldByName(u"EDOC_GRUPO"_s).AsString()}});
    // The reply is checked before it is split, so that an error text is not stored as a protocol.
    // The record is then rebuilt from scratch and situacao is not filled: a caller that needs the
    // outcome must consult the document.
    m_nucleo.validaException(resposta);
    const QStringList campos = tresCampos(resposta, m_nucleo.delimitador());
    resultado = TRetornoManager();
    resultado.id_documento = id;
    resultado.protocoloCancelamento = campos[0];
    resultado.codigoRetorno = campos[1];
    resultado.descricaoRetorno = campos[2];
}

// The callback returns nullopt when the cancellation is confirmed, or the text to log when it is
// not. A coupon whose situation is not A gets the recusa dialog and no change. A refusal is
// logged, rolled back and followed by a normal return, while an exception ends in Abort, so a
// normal return does not prove that the coupon was cancelled.
void nfce_servico::cancelarCupom(TeDocNFCe& s, double id_Cupom, QTextEdit* mmFita, const QString& palavra,
                                 const QString& recusa, const QString& Justificativa, const QString& UserName,
                                 const std::function<std::optional<QString>()>& cancelar)
{
    db::Database* pdv = s.conexaoPDV();
    s.RegistrarLogNFCe(tracos(), mmFita, id_Cupom);
    s.RegistrarLogNFCe(u"Cancelando "_s + palavra + u"..."_s, mmFita, id_Cupom);
    db::Query& cupom = s.Q_Cancelamento_NFCe();
    s.abreCupom(cupom, id_Cupom);
    bool abortar = false;
    if (cupom.FieldByName(u"SITUACAO"_s).AsString() != u"A") {
        ui::MessageBox(recusa, u"Atenção"_s, ui::MB_OK | ui::MB_ICONWARNING);
    } else {
        // A transaction already open is joined, and the Commit or Rollback below then ends it.
        if (!pdv->InTransaction())
            pdv->StartTransaction();
        try {
            if (caixaFechadoCupom(pdv, id_Cupom))
                throw Excecao(u"Fechamento de caixa já realizado."_s);
            // The local mark comes before the call to the service, so a database failure here
            // stops the cancellation while the document still stands there. A refusal undoes the
            // mark through Rollback.
            setarCupomCancelado(pdv, rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss"_s, fDataServidor(pdv)),
                                Justificativa, UserName, id_Cupom);
            if (const std::optional<QString> falha = cancelar()) {
                corFitaNFCe(mmFita, Qt::red);
                s.RegistrarLogNFCe(u"   "_s + *falha, mmFita, id_Cupom);
                pdv->Rollback();
            } else {
                corFitaNFCe(mmFita, Qt::darkGreen);
                s.RegistrarLogNFCe(u"   Evento Registrado e Vinculado a "_s + palavra + u"!"_s, mmFita,
                                   id_Cupom);
                pdv->Commit();
            }
        } catch (const std::exception& e) {
            const QString texto = MensagemDe(e);
            ui::MessageBox(u"Ocorreu um erro durante o cancelamento do Cupom! "_s + texto, u"Erro"_s,
                           ui::MB_OK | ui::MB_ICONERROR);
            // The failure may have come from Commit or Rollback itself, so the transaction may
            // already be closed.
            if (pdv->InTransaction())
                pdv->Rollback();
            corFitaNFCe(mmFita, Qt::red);
            s.RegistrarLogNFCe(u"   "_s + texto, mmFita, id_Cupom);
            abortar = true;
        }
    }
    corFitaNFCe(mmFita, Qt::black);
    s.RegistrarLogNFCe(tracos(), mmFita, id_Cupom);
    // Abort waits until the tape is black again and its closing line is written; raised inside the
    // catch, it would skip both.
    if (abortar)
        rtl::Abort();
}

void TeDocNFCe::CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                             QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio)
{
    // The key is the coupon's own, as stored.
    Q_UNUSED(chave_Acesso);
    cancelarCupom(
        *this, id_Cupom, mmFita, palavra(TipoEnvio),
        u"Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação "
        "\"Autorizada\"!"_s,
        Justificativa, UserName, [&]() -> std::optional<QString> {
            // cancelarCupom has already opened this query on the coupon when it calls the lambda.
            const QString chave = Q_Cancelamento_NFCe().FieldByName(u"CHAVE_ACESSO"_s).AsString();
            TRetornoManager r;
            postarCancelamentoNFCe(chave, Justificativa, r, TipoEnvio, id_Cupom);
            // Saved before the consultation overwrites r, so that a refusal shows the service's
            // answer to the cancel request itself.
            const QString resposta = r.descricaoRetorno;
            if (TipoEnvio == TTipoEnvioNFCe::teNFCE || TipoEnvio == TTipoEnvioNFCe::TeNFE)
                r = consultarNFCePorChave(chave, TipoEnvio, id_Cupom);
            // C is what lerRetornoConsultaNFCe makes of CANCELADA. The protocol stored next is the
            // consultation's, and it is written before cancelarCupom commits.
            if (r.situacao != u"C")
                return resposta;
            gravarProtocoloCancelamentoCupom(m_pdv, r.protocoloCancelamento, id_Cupom);
            return std::nullopt;
        });
}

QString TeDocNFCe::postarInutilizacaoNFCe(const QString& serie, const QString& inicial, const QString& final_,
                                          const QString& motivo, TTipoEnvioNFCe tipo)
{
    // Two-digit year, 2031 giving "31".
    const QString ano = rtl::FormatDateTime(u"yy"_s, ServerDate(m_pdv));
    return m_nucleo.transporte().postForm(
        rota(tipo) + u"inutiliza"_s, {{u"Ano"_s, ano},
                                      {u"Serie"_s, serie},
                                      {u"NFIni"_s, inicial},
                                      {u"NFFin"_s, final_},
                                      {u"CNPJ"_s, Q_Parametros_NFCe_DBE().FieldByName(u"CNPJ"_s).AsString()},
                                      {u"Justificativa"_s, motivo}});
}

TRetornoManager TeDocNFCe::InutilizarNFCe(const QString& Serie, const QString& NotaIni,
                                          const QString& NotaFin, const QString& motivo, bool MostrarExcecao,
                                          TTipoEnvioNFCe TipoEnvio)
{
    // This reply does not go through validaException: with MostrarExcecao false a refusal comes
    // back as an ordinary record, and the caller has to read codigoRetorno or retorno_completo.
    const QString resposta = postarInutilizacaoNFCe(Serie, NotaIni, NotaFin, motivo, TipoEnvio);
    const QStringList campos = tresCampos(resposta, m_nucleo.delimitador());
    TRetornoManager r;
    r.protocolo = campos[0];
    r.codigoRetorno = campos[1];
    r.descricaoRetorno = campos[2];
    r.retorno_completo = resposta;
    // Upper-casing keeps accents, so REJEICAO does not match "Rejeição"; the accented spelling
    // needs its own test.
    const QString maiusculas = resposta.toUpper();
    const bool recusa = resposta.contains(u"EXCEPTION"_s) || maiusculas.contains(u"REJEICAO"_s) ||
                        resposta.contains(u"Rejeição"_s, Qt::CaseInsensitive);
    // The authority's 102 is the voiding accepted: it is returned, not raised.
    if (MostrarExcecao && recusa)
        throw Excecao(campos[2]);
    return r;
}
