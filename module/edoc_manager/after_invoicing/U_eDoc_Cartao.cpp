/*
 * Holds back card sales whose pre-authorisation does not cover them and captures the payment of
 * those already authorised. Both passes open the same sales query with a different state letter
 * and walk it row by row, so key list 1 has to be filled before either is called. The check asks
 * the checkout service about the order, then compares the newest stored transaction with the
 * invoice by expiry, status and amount. The capture relies on the service's answer alone. An error
 * in one row is caught in that row: the check returns the invoice's id, the capture changes the
 * invoice's state.
 */
#include "module/edoc_manager/after_invoicing/U_eDoc_Cartao.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/integration/Cielo_API_Checkout.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"

#include <QColor>

#include <exception>

namespace {

// The state is a parameter: the check reads the sales about to be sent,
// the capture the authorised ones.
const char16_t SqlVendasCartao[] =
    u"SELECT DISTINCT NF.ID_NOTA_FISCAL, NF.ESPECIE || ' ' || NF.NUMERO_DOCUMENTO DOCUMENTO,\n"
    u"       P.SEQUENCIAL_PEDIDO, EC.TIPO_INTEGRACAO_API, NF.VALOR_TOTAL\n"
    u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
    u"  JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"  JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
    u"  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    u" WHERE NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
    u"   AND NF.SITUACAO = :situacao\n"
    u"   AND EC.TIPO = 'CT'\n"
    u"   AND EC.TIPO_INTEGRACAO_API = 1\n"
    u" ORDER BY NF.ID_NOTA_FISCAL";

// Newest first, with the id breaking ties between rows of the same DATA, so the first row is the
// one the check trusts. A status outside 1 to 7, null included, is described as 'Chargeback'.
const char16_t SqlHistoricoTransacaoCartao[] =
    u"SELECT H.ID_HISTORICO_TRANSACAO_CARTAO, H.SEQUENCIAL_PEDIDO, H.OPERACAO, H.DATA, H.DATA_EVENTO,\n"
    u"       H.VIGENCIA_AUTORIZACAO, H.VALOR, H.STATUS,\n"
    u"       DECODE(H.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado',\n"
    u"              6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') DESCRICAO_STATUS,\n"
    u"       H.BANDEIRA, H.CODIGO_AUTORIZACAO\n"
    u"  FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
    u" WHERE H.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
    u"   AND H.OPERACAO = 'F'\n"
    u" ORDER BY H.DATA DESC, H.ID_HISTORICO_TRANSACAO_CARTAO DESC";

QString texto(db::Query& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna)).AsString();
}

double numero(db::Query& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna)).AsFloat();
}

} // namespace

// Both queries get their text once here; later calls change nothing but the parameters.
TVendasCartao::TVendasCartao(EdocManagerCore& nucleo)
    : m_nucleo(nucleo)
    , m_vendas(std::make_unique<db::Query>(nucleo.banco()))
    , m_historico(std::make_unique<db::Query>(nucleo.banco()))
{
    m_vendas->SQL.SetText(QString::fromUtf16(SqlVendasCartao));
    m_historico->SQL.SetText(QString::fromUtf16(SqlHistoricoTransacaoCartao));
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
TVendasCartao::~TVendasCartao() = default;

// Leaves m_vendas open on the sales in the given state and answers whether there are any. The
// Close comes first because both passes share this query and it may still hold the other state's
// rows.
bool TVendasCartao::abreVendas(const char* situacao)
{
    db::Query& q = *m_vendas;
    q.Close();
    q.ParamByName(QStringLiteral("situacao")).SetAsString(QString::fromLatin1(situacao));
    q.Open();
    return !q.IsEmpty();
}

std::vector<double> TVendasCartao::validarPreAutorizacaoCartao()
{
    std::vector<double> recusadas;
    // With no card sale in state D no checkout client is created and the empty list lets the whole
    // send through.
    if (!abreVendas("D"))
        return recusadas;
    TCieloCheckout checkout;
    db::Query& q = *m_vendas;
    for (q.First(); !q.Eof(); q.Next()) {
        const double id = numero(q, "ID_NOTA_FISCAL");
        const QString pedido = texto(q, "SEQUENCIAL_PEDIDO");
        // Not sent yet, the invoice stays in typing: the user mends the
        // order's payment and sends it again.
        const auto recusa = [&](const QString& motivo) {
            m_nucleo.exibirLog(motivo, Qt::red);
            recusadas.push_back(id);
        };
        try {
            m_nucleo.exibirLog(QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...") +
                                   texto(q, "DOCUMENTO"),
                               Qt::black);
            QString json;
            // The answer's text decides: anything but "OK" is thrown as the message, so it ends in
            // the same catch as a failed call. The json is not read here.
            const QString resultado = checkout.ConsultarPagamentoCheckoutOrderNumber(pedido, json);
            if (resultado != u"OK")
                throw Excecao(resultado);
            // One history query serves all rows, so it is closed before the next order's number is
            // bound.
            db::Query& h = *m_historico;
            h.Close();
            h.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(numero(q, "SEQUENCIAL_PEDIDO"));
            h.Open();
            // The tests below form one chain, so an invoice gets a single reason even when several
            // apply. The empty test stands first, which lets the later branches read the history
            // row freely.
            h.First();
            // No pre-authorisation on record is no valid one.
            if (h.IsEmpty() || DataHoraServidor() > numero(h, "VIGENCIA_AUTORIZACAO")) {
                recusa(QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido ") + pedido +
                       QStringLiteral(" expirou!"));
            } else if (const int status = int(h.FieldByName(QStringLiteral("STATUS")).AsInteger());
                       status != 2 && status != 7) {
                // Status 2 (Pago) and 7 (Autorizado) pass; 3 (Negado), for example, ends here.
                recusa(QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido ") + pedido +
                       QStringLiteral(" está com status (") + texto(h, "DESCRICAO_STATUS") +
                       QStringLiteral(")"));
            } else if (numero(q, "VALOR_TOTAL") > numero(h, "VALOR")) {
                // The comparison is strict: an invoice of 1,050.00 against 1,000.00 pre-authorised
                // is refused, one of exactly 1,000.00 passes.
                recusa(QStringLiteral("O Valor da Nota Fiscal (") +
                       rtl::FormatFloat(u"#,##0.00", numero(q, "VALOR_TOTAL")) +
                       QStringLiteral(") ultrapassa o valor Pré Autorizado no Cartão de Crédito (") +
                       rtl::FormatFloat(u"#,##0.00", numero(h, "VALOR")) + QStringLiteral(")"));
            }
        } catch (const std::exception& e) {
            // An order that could not be checked counts as refused, so a service failure keeps the
            // invoice out of the send.
            recusa(TraduzMensagemErro(MensagemDe(e)));
        }
    }
    return recusadas;
}

void TVendasCartao::capturarTransacoesCartao()
{
    if (!abreVendas("A"))
        return;
    TCieloCheckout checkout;
    db::Query& q = *m_vendas;
    for (q.First(); !q.Eof(); q.Next()) {
        try {
            m_nucleo.exibirLog(
                QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...") +
                    texto(q, "DOCUMENTO"),
                Qt::black);
            QString json;
            const QString resultado = checkout.CapturarTransacao(texto(q, "SEQUENCIAL_PEDIDO"), json);
            if (resultado != u"OK")
                throw Excecao(resultado);
            m_nucleo.exibirLog(QStringLiteral("Integração Vendas Cartão - Transação OK"), Qt::green);
        } catch (const std::exception& e) {
            // Reached by a refusal text thrown above as well as by an error of the call itself;
            // the invoice is found by its id, so the other sales keep their state.
            setarSituacaoNFeProcessamento(m_nucleo.banco(), numero(q, "ID_NOTA_FISCAL"));
            m_nucleo.exibirLog(TraduzMensagemErro(MensagemDe(e)), Qt::red);
        }
    }
}
