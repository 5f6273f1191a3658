/*
 * Sends, resends and cancels coupons through a TSAT client that each operation builds for its own
 * coupon on the point-of-sale connection. Sending marks the coupon as in process, looks for items
 * with CST 900, hands the coupon to the device and writes each step to the tape. Resending asks
 * the device first and sends only when the answer is neither A nor C. Cancelling leaves the
 * sequence to cancelarCupom and supplies just the device call.
 */
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_NFCeServico.h"

#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "module/fiscal_docs/U_SAT.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QColor>

using namespace Qt::StringLiterals;
using namespace nfce_servico;

// The COMMIT inside the block ends the connection's whole transaction, so work still pending on
// m_pdv is committed along with the new state.
void TeDocNFCe::setarCupomNaoTransmitido(double id_cupom)
{
    try {
        db::Query q(m_pdv);
        q.SQL.SetText(u"BEGIN\n"
                      "  UPDATE KORDA_PDV.CUPOM SET SITUACAO = 'B' WHERE ID_CUPOM = :ID_CUPOM;\n"
                      "  COMMIT;\n"
                      "END;"_s);
        q.ParamByName(u"ID_CUPOM"_s).SetAsFloat(id_cupom);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(u"Problemas ao setar a situação da NFCe para Não Transmitido\r"_s + MensagemDe(e));
    }
}

// Failures leave in two ways. One while marking the coupon or reading its items is rethrown to the
// caller; one during the send is written in red and returned as descriptionRetorno text without an
// exception. Callers therefore have to test situacao for A and not take a normal return as
// success.
TRetornoManager TeDocNFCe::EnviarCFeSAT(double id_Cupom, QTextEdit* mmFita,
                                        const TFormaEmissao& FormaEmissaoSelecionada,
                                        TTipoEnvioNFCe TipoEnvio)
{
    TSAT sat(id_Cupom, FtipoConexao, m_pdv);
    TNFCe cfe;
    cfe.id_NFCe = id_Cupom;
    cfe.TipoEnvio = TipoEnvio;
    TRetornoManager resultado;
    RegistrarLogNFCe(QString(), mmFita, id_Cupom);
    RegistrarLogNFCe(tracos(), mmFita, id_Cupom);
    RegistrarLogNFCe(u"Início do Envio da CFe ao SAT"_s, mmFita, id_Cupom);
    RegistrarLogNFCe(u" "_s, mmFita, id_Cupom);
    // The closing lines end the tape's block on every way out, a failure
    // before the send included.
    const auto termino = [&] {
        // A failure leaves the tape red, so the colour is reset before the closing lines.
        corFitaNFCe(mmFita, Qt::black);
        RegistrarLogNFCe(u" "_s, mmFita, id_Cupom);
        RegistrarLogNFCe(u"Término do Envio da CFe ao SAT"_s, mmFita, id_Cupom);
        RegistrarLogNFCe(tracos(), mmFita, id_Cupom);
    };
    int cst900 = 0;
    try {
        setarCupomProcessamento(m_pdv, id_Cupom);
        db::Query cst(m_pdv);
        // MAX without a GROUP BY gives exactly one row, so the field can be read without an empty
        // check. Items with CST 102 and 900 give the coupon id, hence 1; with no 900 item the
        // value is null, hence 0.
        cst.SQL.SetText(u"SELECT MAX(T.ID_CUPOM) EXISTE FROM KORDA_PDV.CUPOM_ITEM T\n"
                        " WHERE T.ID_CUPOM = :P_ID_CUPOM AND T.ICMS_CST = '900'"_s);
        cst.ParamByName(u"P_ID_CUPOM"_s).SetAsFloat(id_Cupom);
        cst.Open();
        cst900 = cst.FieldByName(u"EXISTE"_s).IsNull() ? 0 : 1;
        cst.Close();
    } catch (...) {
        termino();
        throw;
    }
    try {
        RegistrarLogNFCe(u"   Enviando arquivo..."_s, mmFita, id_Cupom);
        resultado = sat.enviarCFESat(cst900, cfe, Q_Parametros_NFCe_DBE(), mmFita);
        RegistrarLogNFCe(u"   Aguardando retorno do SAT..."_s, mmFita, id_Cupom);
        RegistrarLogNFCe(u"   Processando retorno do SAT..."_s, mmFita, id_Cupom);
        const QString& s = resultado.situacao;
        if (s == u"A") {
            corFitaNFCe(mmFita, Qt::darkGreen);
            RegistrarLogNFCe(u"   Autorizado o uso da CFe"_s, mmFita, id_Cupom);
        } else if (FormaEmissaoSelecionada.codigo == 1 || (s != u"R" && s != u"A" && s != u"C")) {
            corFitaNFCe(mmFita, Qt::red);
            RegistrarLogNFCe(u"   "_s + resultado.descricaoRetorno, mmFita, id_Cupom);
        } else {
            corFitaNFCe(mmFita, Qt::darkGreen);
            RegistrarLogNFCe(u"   "_s + resultado.descricaoRetorno, mmFita, id_Cupom);
        }
        corFitaNFCe(mmFita, Qt::black);
    } catch (const std::exception& e) {
        corFitaNFCe(mmFita, Qt::red);
        RegistrarLogNFCe(u"   "_s + MensagemDe(e), mmFita, id_Cupom);
        resultado.descricaoRetorno = MensagemDe(e);
    }
    termino();
    return resultado;
}

// True means the device reports the coupon as A or C, or that a new send ended in A; a coupon
// found cancelled therefore returns true as well.
bool TeDocNFCe::ReenviarCFe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                            const QString& UserName, TTipoEnvioNFCe TipoEnvio)
{
    Q_UNUSED(UserName);
    Q_UNUSED(TipoEnvio);
    db::Query& cupom = Q_NFCe();
    abreCupom(cupom, idCupom);
    TRetornoManager resposta;
    {
        // The block ends this client before EnviarCFeSAT builds its own for the same coupon.
        TSAT sat(idCupom, FtipoConexao, m_pdv);
        try {
            // A record that is not found leaves the reply empty, and that leads to the send below.
            // Other failures are raised, so a consultation that broke down is not taken for an
            // unknown coupon and sent again.
            resposta = sat.ConsultarCFeSAT();
        } catch (const TRegistroNaoEncontrado&) {
        } catch (const std::exception& e) {
            throw Excecao(MensagemDe(e));
        }
    }
    if (resposta.situacao == u"A" || resposta.situacao == u"C") {
        RegistrarLogNFCe(u"Atualização realizada!"_s, mmFita, idCupom);
        RegistrarLogNFCe(resposta.descricaoRetorno, mmFita, idCupom);
        // The row was read before the consultation; it is read again only when its state differs
        // from the device's, so that Q_NFCe does not keep the old one.
        if (cupom.FieldByName(u"SITUACAO"_s).AsString() != resposta.situacao)
            abreCupom(cupom, idCupom);
        return true;
    }
    if (cupom.FieldByName(u"SITUACAO"_s).AsString() == u"P")
        setarCupomDigitacao(m_pdv, idCupom);
    // The device does not know the coupon: it goes out as a CF-e whatever
    // kind the caller named.
    return EnviarCFeSAT(idCupom, mmFita, FormaEmissaoSelecionada, TTipoEnvioNFCe::TeCFE).situacao == u"A";
}

// The lambda captures the client and the key by reference, so it can run only while this call is
// active.
void TeDocNFCe::CancelarCFe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                            QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio)
{
    Q_UNUSED(TipoEnvio);
    TSAT sat(id_Cupom, FtipoConexao, m_pdv);
    cancelarCupom(*this, id_Cupom, mmFita, u"CFe"_s,
                  u"Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!"_s,
                  Justificativa, UserName, [&]() -> std::optional<QString> {
                      // The device takes no reason: the user's is kept with the local mark.
                      const TRetornoManager r = sat.CancelarCFESAT(chave_Acesso, u"Cancelamento da CFe."_s);
                      // Only C counts as cancelled. Any other state returns its description, and
                      // even an empty description remains a refusal because it is not nullopt.
                      if (r.situacao != u"C")
                          return r.descricaoRetorno;
                      return std::nullopt;
                  });
}
