#include "module/integration/Cielo_API_Checkout.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/Integracao_CamposJson.h"
#include "module/integration/Integracao_GravacaoAutonoma.h"
#include "module/integration/KolvarinCheckout_API_Conn.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Rounding.h"

#include <QUrl>

namespace cielocheckout {

// An id the checkout gave, as one segment of a path.
QString segmento(const QString& texto)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto.trimmed()));
}

const QString SemLink = QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");

// The weights and values of the order's items that the link shows.
struct ItemPedido {
    bool expedido = false;
    bool embalagemL = false;
    bool emUnidades = false;
    bool precoPorKg = false;
    double quantidade = 0;
    double quantidadePeso = 0;
    bool temPeso = false;
    double quantidadeExpedida = 0;
    bool temExpedida = false;
    double pesoMedio = 0;
    double precoUnitario = 0;
    QString descricao;

    double pesada() const { return temPeso ? quantidadePeso : quantidade; }
    // The weight counted for the item; pesadaSoEmbalagemL: the weighed
    // quantity counts only for shipped items packed 'L'.
    double peso(bool pesadaSoEmbalagemL) const
    {
        if (expedido && (!pesadaSoEmbalagemL || embalagemL))
            return pesada();
        if (emUnidades)
            return quantidade * pesoMedio;
        return quantidade;
    }
    double valor() const
    {
        double base = quantidade;
        if (emUnidades && precoPorKg)
            base = expedido ? pesada() : quantidade * pesoMedio;
        else if (emUnidades)
            base = expedido && temExpedida ? quantidadeExpedida : quantidade;
        else if (expedido)
            base = pesada();
        return rtl::RoundHalfAwayFromZero(precoUnitario * base, 2);
    }
};

QString verificaLink(const TCieloCheckout::TPedido& p)
{
    return p.ID_LINK.trimmed().isEmpty() ? SemLink : QString();
}

QString parametroLink(const TCieloCheckout::TPedido& p)
{
    return segmento(p.ID_LINK);
}

} // namespace cielocheckout

QString TCieloCheckout::getCamposJsonString(const QString& json, const QString& value)
{
    return ::getCamposJsonString(json, value);
}

QString TCieloCheckout::TextoCentavos(double AValor, int ACasas)
{
    QString texto = rtl::FormatFloat(ACasas == 3 ? u"0.000" : u"0.00", AValor);
    texto.remove(u'.');
    texto.remove(u',');
    return texto;
}

TCieloCheckout::TPedido TCieloCheckout::CarregaPedido(double ASequencialPedido)
{
    TPedido pedido;
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral("SELECT P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK,"));
    q.SQL.Add(
        QStringLiteral("       P.SITUACAO, P.CARTAO_SITUACAO, E.TIPO_INTEGRACAO_API, E.ID_INTEGRACAO_API,"));
    q.SQL.Add(
        QStringLiteral("       NVL(KORDA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0)"
                       " VALOR_TOTAL,"));
    q.SQL.Add(QStringLiteral("       NVL((SELECT H.VALOR FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO H"));
    q.SQL.Add(QStringLiteral("             WHERE H.ID_HISTORICO_TRANSACAO_CARTAO ="));
    q.SQL.Add(QStringLiteral("                   (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO)"));
    q.SQL.Add(QStringLiteral("                      FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO H2"));
    q.SQL.Add(QStringLiteral("                     WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0)"
                             " VALOR_ENVIADO,"));
    q.SQL.Add(QStringLiteral("       (SELECT SUM(T.VALOR) FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R,"));
    q.SQL.Add(QStringLiteral("               KORDA_FIN.TITULO_RECEBER T"));
    q.SQL.Add(QStringLiteral("         WHERE T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"));
    q.SQL.Add(QStringLiteral("           AND R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) VALOR_TITULOS"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_VEN.PEDIDO P, KORDA_FIN.ESPECIE_COBRANCA E"));
    q.SQL.Add(QStringLiteral(" WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"));
    q.SQL.Add(QStringLiteral("   AND P.SEQUENCIAL_PEDIDO = :pedido"));
    q.ParamByName(QStringLiteral("pedido")).SetAsFloat(ASequencialPedido);
    q.Open();
    if (q.IsEmpty())
        return pedido;
    pedido.Encontrado = true;
    pedido.NUMERO_PEDIDO = q.FieldByName(QStringLiteral("NUMERO_PEDIDO")).AsString();
    pedido.SEQUENCIAL_PEDIDO = q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat();
    pedido.ID_LINK = q.FieldByName(QStringLiteral("ID_LINK")).AsString();
    pedido.ORDER_NUMBER_LINK = q.FieldByName(QStringLiteral("ORDER_NUMBER_LINK")).AsString();
    pedido.SITUACAO = q.FieldByName(QStringLiteral("SITUACAO")).AsString();
    pedido.CARTAO_SITUACAO = q.FieldByName(QStringLiteral("CARTAO_SITUACAO")).AsString();
    pedido.TIPO_INTEGRACAO_API = int(q.FieldByName(QStringLiteral("TIPO_INTEGRACAO_API")).AsInteger());
    pedido.ID_INTEGRACAO_API = q.FieldByName(QStringLiteral("ID_INTEGRACAO_API")).AsString();
    pedido.VALOR_TOTAL = TextoCentavos(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 2);
    const double enviado = q.FieldByName(QStringLiteral("VALOR_ENVIADO")).AsFloat();
    pedido.VALOR_ENVIADO = TextoCentavos(enviado, 2);
    const db::Field& titulos = q.FieldByName(QStringLiteral("VALOR_TITULOS"));
    pedido.VALOR_TOTAL_NOTA = TextoCentavos(titulos.IsNull() ? enviado : titulos.AsFloat(), 2);

    db::Query itens(&Banco());
    itens.SQL.Add(QStringLiteral("SELECT I.EXPEDIDO, I.MODO_EMBARQUE, I.UNIDADE_VENDA, I.QUANTIDADE,"));
    itens.SQL.Add(QStringLiteral("       I.QUANTIDADE_PESO, I.QUANTIDADE_EXPEDIDA, I.PRECO_UNITARIO,"));
    itens.SQL.Add(QStringLiteral(
        "       R.DESCRICAO, R.UNIDADE_PRECO, NVL(R.PESO_MEDIO_ESTOQUE, R.PESO_LIQUIDO) PESO_MEDIO"));
    itens.SQL.Add(QStringLiteral("  FROM KORDA_VEN.ITEM_PEDIDO I, KORDA_VEN.PRODUTO R"));
    itens.SQL.Add(QStringLiteral(" WHERE R.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"));
    itens.SQL.Add(QStringLiteral("   AND I.SEQUENCIAL_PEDIDO = :pedido"));
    itens.SQL.Add(QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"));
    itens.ParamByName(QStringLiteral("pedido")).SetAsFloat(ASequencialPedido);
    itens.Open();
    double peso = 0;
    QString descricao;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        cielocheckout::ItemPedido item;
        item.expedido = itens.Fields(0).AsInteger() == 1;
        item.embalagemL = itens.Fields(1).AsString() == u"L";
        item.emUnidades = itens.Fields(2).AsString() == u"U";
        item.quantidade = itens.Fields(3).AsFloat();
        item.temPeso = !itens.Fields(4).IsNull();
        item.quantidadePeso = itens.Fields(4).AsFloat();
        item.temExpedida = !itens.Fields(5).IsNull();
        item.quantidadeExpedida = itens.Fields(5).AsFloat();
        item.precoUnitario = itens.Fields(6).AsFloat();
        item.descricao = itens.Fields(7).AsString();
        item.precoPorKg = itens.Fields(8).AsString().trimmed().toUpper() == u"KG";
        item.pesoMedio = itens.Fields(9).AsFloat();
        peso += item.peso(false);
        descricao += item.descricao.left(20).leftJustified(20) + QStringLiteral(" - ") +
                     rtl::FormatFloat(u"0.000", item.peso(true)) + QStringLiteral("(KG) - R$ ") +
                     rtl::FormatFloat(u"#,##0.00", item.valor()) + u'|';
    }
    pedido.PESO = TextoCentavos(peso, 3);
    pedido.DESCRICAO_PRODUTOS = descricao.left(512);
    return pedido;
}

QString TCieloCheckout::Executa(const QString& AIdPedido, QString& AJsonRetorno, const TOperacao& AOperacao)
{
    try {
        TKolvarinCheckoutConn conexao;
        bool ok = false;
        double id = AIdPedido.trimmed().toDouble(&ok);
        if (!ok)
            id = 0;
        const TPedido pedido = CarregaPedido(id);
        if (!pedido.Encontrado)
            return QStringLiteral("Pedido não foi encontrado, Verifique.");
        if (pedido.TIPO_INTEGRACAO_API != 1)
            return QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
        if (AOperacao.Verifica) {
            const QString recusa = AOperacao.Verifica(pedido);
            if (!recusa.isEmpty())
                return recusa;
        }
        QString resultado = QStringLiteral("OK");
        const bool habilitado = conexao.RecursoHabilitado(pedido.ID_INTEGRACAO_API, AOperacao.Recurso);
        if (habilitado) {
            conexao.AtualizaTokenCheckout(pedido.ID_INTEGRACAO_API, AIdPedido);
            const QString servico = conexao.RetornaNomeServico(pedido.ID_INTEGRACAO_API, AOperacao.Recurso);
            const TJsonOrdenado corpo = AOperacao.Corpo ? AOperacao.Corpo(pedido) : TJsonOrdenado();
            const QString parametro = AOperacao.Parametro ? AOperacao.Parametro(pedido) : QString();
            const bool vigente = AOperacao.VerificaVigencia && AutorizacaoVigente(pedido.SEQUENCIAL_PEDIDO);
            int status = 0;
            resultado = conexao.RequestJson(
                pedido.ID_INTEGRACAO_API, AOperacao.Letra, servico, AOperacao.Recurso, AIdPedido, corpo,
                parametro, status, AJsonRetorno, AOperacao.Letra,
                TKolvarinCheckoutConn::TAutenticacao::OAUTH2, AOperacao.VerificaVigencia, vigente);
        }
        if (resultado == u"OK" && AOperacao.Grava && (habilitado || AOperacao.GravaSemRequisicao))
            AOperacao.Grava(pedido, AJsonRetorno);
        return resultado;
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
}

TJsonOrdenado TCieloCheckout::CorpoLink(const TPedido& APedido, bool AMostraDescricao)
{
    TJsonOrdenado entrega;
    entrega.AddString(QStringLiteral("type"), QStringLiteral("Free"));
    TJsonOrdenado corpo;
    corpo.AddString(QStringLiteral("Type"), QStringLiteral("Asset"));
    corpo.AddString(QStringLiteral("name"), QStringLiteral("Pedido (") + APedido.NUMERO_PEDIDO + u')');
    corpo.AddString(QStringLiteral("description"), APedido.DESCRICAO_PRODUTOS);
    if (AMostraDescricao)
        corpo.AddString(QStringLiteral("showDescription"), QStringLiteral("true"));
    corpo.AddString(QStringLiteral("price"), APedido.VALOR_TOTAL);
    corpo.AddString(QStringLiteral("weight"), APedido.PESO);
    corpo.AddObjeto(QStringLiteral("shipping"), entrega);
    corpo.AddString(QStringLiteral("SoftDescriptor"), QStringLiteral("Pedido") + APedido.NUMERO_PEDIDO);
    return corpo;
}

void TCieloCheckout::AtualizaPercentualPreAutorizacao(const QString& AIdPedido)
{
    if (AIdPedido.isEmpty() || AIdPedido == u"0")
        return;
    bool ok = false;
    const double id = AIdPedido.trimmed().toDouble(&ok);
    db::Params p;
    p.CreateParam(QStringLiteral("pedido")).SetAsFloat(ok ? id : 0);
    GravaAutonoma(Banco(),
                  QStringLiteral("BEGIN KORDA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO(:pedido); END;"),
                  p);
}

QString TCieloCheckout::CriarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno)
{
    try {
        AtualizaPercentualPreAutorizacao(AIdPedido);
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
    TOperacao op;
    op.Recurso = QStringLiteral("CriarLinkPagamento");
    op.Letra = QStringLiteral("I");
    op.Corpo = [](const TPedido& p) { return CorpoLink(p, true); };
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoLink(p, QStringLiteral("I"), r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}

QString TCieloCheckout::AtualizarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno)
{
    TOperacao op;
    op.Recurso = QStringLiteral("AtualizarLinkPagamento");
    op.Letra = QStringLiteral("U");
    op.Verifica = cielocheckout::verificaLink;
    op.Parametro = cielocheckout::parametroLink;
    op.Corpo = [](const TPedido& p) { return CorpoLink(p, false); };
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoLink(p, QStringLiteral("U"), r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}

QString TCieloCheckout::ConsultarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno)
{
    TOperacao op;
    op.Recurso = QStringLiteral("ConsultarLinkPagamento");
    op.Letra = QStringLiteral("G");
    op.Verifica = cielocheckout::verificaLink;
    op.Parametro = cielocheckout::parametroLink;
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoLink(p, QStringLiteral("G"), r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}

QString TCieloCheckout::ExcluirLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno)
{
    TOperacao op;
    op.Recurso = QStringLiteral("ExcluirLinkPagamento");
    op.Letra = QStringLiteral("D");
    // A link not deleted at the checkout stays payable there: the order
    // keeps it until the deletion has been sent.
    op.GravaSemRequisicao = false;
    op.Verifica = cielocheckout::verificaLink;
    op.Parametro = cielocheckout::parametroLink;
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoLink(p, QStringLiteral("D"), r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}

QString TCieloCheckout::ConsultarPagamentoIDLink(const QString& AIdPedido, QString& AJsonRetorno)
{
    TOperacao op;
    op.Recurso = QStringLiteral("ConsultarPagamentoIDLink");
    op.Letra = QStringLiteral("G");
    op.VerificaVigencia = true;
    op.Verifica = cielocheckout::verificaLink;
    op.Parametro = [](const TPedido& p) -> QString {
        return cielocheckout::segmento(p.ID_LINK) + QStringLiteral("/payments");
    };
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoPagamentoLink(p, r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}

QString TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno)
{
    TOperacao op;
    op.Recurso = QStringLiteral("ConsultarPagamentoCheckoutOrderNumber");
    op.Letra = QStringLiteral("G");
    op.Verifica = [](const TPedido& p) -> QString {
        return p.ORDER_NUMBER_LINK.isEmpty()
                   ? QStringLiteral("Order Number Link não gerado para o pedido, Verifique.")
                   : QString();
    };
    op.Parametro = [](const TPedido& p) -> QString { return cielocheckout::segmento(p.ORDER_NUMBER_LINK); };
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoPagamentoPedido(p, r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}

namespace cielocheckout {

QString verificaValor(const TCieloCheckout::TPedido& p)
{
    if (p.VALOR_ENVIADO.toDouble() < p.VALOR_TOTAL_NOTA.toDouble())
        return QStringLiteral(
            "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de "
            "Crédito, Verifique.");
    return {};
}

QString parametroTransacao(const TCieloCheckout::TPedido& p, const QString& acao)
{
    const QString base = segmento(p.ORDER_NUMBER_LINK) + u'/' + acao;
    if (p.VALOR_ENVIADO.toDouble() == p.VALOR_TOTAL_NOTA.toDouble())
        return base;
    return base + QStringLiteral("?amount=") + p.VALOR_TOTAL_NOTA;
}

} // namespace cielocheckout

QString TCieloCheckout::CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno)
{
    TOperacao op;
    op.Recurso = QStringLiteral("CapturarTransacao");
    op.Letra = QStringLiteral("U");
    op.Verifica = cielocheckout::verificaValor;
    op.Parametro = [](const TPedido& p) -> QString {
        return cielocheckout::parametroTransacao(p, QStringLiteral("capture"));
    };
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoTransacao(p, QStringLiteral("U"), r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}

QString TCieloCheckout::CancelarTransacao(const QString& AIdPedido, QString& AJsonRetorno)
{
    TOperacao op;
    op.Recurso = QStringLiteral("CancelarTransacao");
    op.Letra = QStringLiteral("U");
    op.Verifica = [](const TPedido& p) -> QString {
        if (p.CARTAO_SITUACAO == u"C")
            return QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique.");
        return cielocheckout::verificaValor(p);
    };
    op.Parametro = [](const TPedido& p) -> QString {
        return cielocheckout::parametroTransacao(p, QStringLiteral("void"));
    };
    op.Grava = [](const TPedido& p, const QString& r) { GravaRetornoTransacao(p, QStringLiteral("D"), r); };
    return Executa(AIdPedido, AJsonRetorno, op);
}
