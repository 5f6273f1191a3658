#pragma once

#include "module/integration/Webhooks_API_Json.h"

#include <QString>

#include <functional>

class TKolvarinCheckoutConn;

// The card payment of sales orders at the Cielo checkout: payment links,
// payment queries, capture and cancel. Every operation takes the order's
// SEQUENCIAL_PEDIDO as text and the caller's reply variable, and returns
// "OK" or a message; none raises. Each runs on a TKolvarinCheckoutConn of
// its own, and what it records on the order and its card history
// (KORDA_VEN.PEDIDO, KORDA_VEN.HISTORICO_TRANSACAO_CARTAO) is written in one
// autonomous block that survives the caller's rollback.
class TCieloCheckout {
public:
    // The order row the operations work on. Amounts are cents as digit
    // texts (1.234,50 is "123450"), PESO grams likewise.
    struct TPedido {
        bool Encontrado = false;
        QString NUMERO_PEDIDO;
        double SEQUENCIAL_PEDIDO = 0;
        QString ID_LINK;
        QString ORDER_NUMBER_LINK;
        QString SITUACAO;
        QString CARTAO_SITUACAO;
        int TIPO_INTEGRACAO_API = 0;
        QString ID_INTEGRACAO_API;
        QString VALOR_TOTAL;
        QString VALOR_ENVIADO;
        QString VALOR_TOTAL_NOTA;
        QString PESO;
        QString DESCRICAO_PRODUTOS;
    };

    QString CriarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    QString AtualizarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    QString ConsultarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    QString ExcluirLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    QString ConsultarPagamentoIDLink(const QString& AIdPedido, QString& AJsonRetorno);
    QString ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno);
    QString CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno);
    QString CancelarTransacao(const QString& AIdPedido, QString& AJsonRetorno);

    static QString getCamposJsonString(const QString& json, const QString& value);
    // The payment status code of a status text (1 pending ... 8 charged
    // back), 0 for any other text.
    static int StatusTransacao(const QString& AStatus);
    // Whether the order's pre-authorisation still holds at the server's time.
    static bool AutorizacaoVigente(double ASequencialPedido);
    static TPedido CarregaPedido(double ASequencialPedido);
    // A number's text with the decimals given and no separators ("123450").
    static QString TextoCentavos(double AValor, int ACasas);

private:
    // What varies between the operations; the frame around them is Executa.
    struct TOperacao {
        QString Recurso;
        QString Letra;
        bool VerificaVigencia = false;
        bool GravaSemRequisicao = true;                   // record also when no request was made
        std::function<QString(const TPedido&)> Verifica;  // a refusal, or ""
        std::function<QString(const TPedido&)> Parametro; // the path after the resource's
        std::function<TJsonOrdenado(const TPedido&)> Corpo;
        std::function<void(const TPedido&, const QString& AJsonRetorno)> Grava;
    };
    QString Executa(const QString& AIdPedido, QString& AJsonRetorno, const TOperacao& AOperacao);

    static TJsonOrdenado CorpoLink(const TPedido& APedido, bool AMostraDescricao);
    static void GravaRetornoLink(const TPedido& APedido, const QString& ALetra, const QString& AJsonRetorno);
    static void GravaRetornoTransacao(const TPedido& APedido, const QString& ALetra,
                                      const QString& AJsonRetorno);
    static void GravaRetornoPagamentoPedido(const TPedido& APedido, const QString& AJsonRetorno);
    static void GravaRetornoPagamentoLink(const TPedido& APedido, const QString& AJsonRetorno);
    static void AtualizaPercentualPreAutorizacao(const QString& AIdPedido);
};
