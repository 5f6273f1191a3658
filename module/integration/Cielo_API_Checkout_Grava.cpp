#include "module/integration/Cielo_API_Checkout.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/Integracao_GravacaoAutonoma.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace cieloretorno {

const QString RetornoVazio = QStringLiteral("Retorno da API vazio. Por favor verifique.");
// How long a pre-authorisation holds after the checkout reported it: 15 days.
constexpr double VigenciaDias = 360.0 / 24.0;

// An ISO 8601 text as a date in UTC (a text without zone is taken as UTC).
double dataIsoUtc(const QString& texto, const QString& membro)
{
    QDateTime data = QDateTime::fromString(texto.trimmed(), Qt::ISODateWithMs);
    if (!data.isValid())
        throw Excecao(QStringLiteral("Retorno da API com data inválida em %1: \"%2\"").arg(membro, texto));
    if (data.timeSpec() == Qt::LocalTime)
        data.setTimeZone(QTimeZone::utc());
    return rtl::FromQDateTime(data.toUTC());
}

QJsonObject objetoRetorno(const QString& AJsonRetorno)
{
    const QJsonDocument doc = QJsonDocument::fromJson(AJsonRetorno.toUtf8());
    if (!doc.isObject())
        throw Excecao(QStringLiteral("Retorno da API não é um objeto JSON: ") + AJsonRetorno.left(200));
    return doc.object();
}

QJsonObject membroObjeto(const QJsonObject& obj, const QString& nome)
{
    const QJsonValue v = obj.value(nome);
    if (!v.isObject())
        throw Excecao(QStringLiteral("Retorno da API sem o objeto \"%1\".").arg(nome));
    return v.toObject();
}

QString membroTexto(const QJsonObject& obj, const QString& nome)
{
    const QJsonValue v = obj.value(nome);
    if (v.isUndefined() || v.isNull())
        return {};
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 0);
    return v.toVariant().toString();
}

// A cents text (or number) in currency units.
double centavos(const QString& texto, const QString& membro)
{
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    if (!ok)
        throw Excecao(QStringLiteral("Retorno da API com valor inválido em %1: \"%2\"").arg(membro, texto));
    return valor / 100.0;
}

// The capture's refusal texts by status (also for a cancel that did not go through).
QString textoStatusRecusado(int status)
{
    switch (status) {
    case 1:
    case 6:
        return QStringLiteral("Transação em processamento");
    case 3:
        return QStringLiteral("Transação não autorizada");
    case 4:
        return QStringLiteral("Transação expirada");
    case 5:
        return QStringLiteral("Transação cancelada pelo logista");
    case 8:
        return QStringLiteral("Transação cancelada pelo cliente");
    default:
        return {};
    }
}

const QString InsereHistorico = QStringLiteral(
    "  INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
    " OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO,"
    " LINK_PREAUTORIZACAO) VALUES (KORDA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :pedido, :operacao, "
    ":data,"
    " :data_evento, :vigencia, :valor, :status, :bandeira, :codigo_autorizacao, :link);\n");

// The history row's values; an unset one is written as NULL.
struct Historico {
    QString operacao;
    double data = 0;
    double dataEvento = 0;
    double vigencia = 0;
    bool temVigencia = false;
    double valor = 0;
    bool temValor = false;
    int status = 0;
    QString bandeira, codigoAutorizacao, link;

    void carrega(db::Params& p, double pedido) const
    {
        p.CreateParam(QStringLiteral("pedido")).SetAsFloat(pedido);
        p.CreateParam(QStringLiteral("operacao")).SetAsString(operacao);
        p.CreateParam(QStringLiteral("data")).SetAsDateTime(data);
        p.CreateParam(QStringLiteral("data_evento")).SetAsDateTime(dataEvento);
        db::Param& v = p.CreateParam(QStringLiteral("vigencia"));
        temVigencia ? v.SetAsDateTime(vigencia) : (v.SetDataType(db::FieldType::DateTime), v.Clear());
        db::Param& val = p.CreateParam(QStringLiteral("valor"));
        temValor ? val.SetAsFloat(valor) : (val.SetDataType(db::FieldType::Float), val.Clear());
        p.CreateParam(QStringLiteral("status")).SetAsInteger(status);
        texto(p, QStringLiteral("bandeira"), bandeira);
        texto(p, QStringLiteral("codigo_autorizacao"), codigoAutorizacao);
        texto(p, QStringLiteral("link"), link);
    }
    static void texto(db::Params& p, const QString& nome, const QString& valor)
    {
        db::Param& param = p.CreateParam(nome);
        if (valor.isEmpty()) {
            param.SetDataType(db::FieldType::String);
            param.Clear();
        } else {
            param.SetAsString(valor);
        }
    }
};

} // namespace cieloretorno

int TCieloCheckout::StatusTransacao(const QString& AStatus)
{
    QString texto = AStatus;
    for (QChar& c : texto)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    static const QList<QPair<int, QStringList>> codigos = {
        {1, {QStringLiteral("PENDENTE"), QStringLiteral("PENDING")}},
        {2, {QStringLiteral("PAGO"), QStringLiteral("PAID")}},
        {3, {QStringLiteral("NEGADO"), QStringLiteral("DENIED")}},
        {4, {QStringLiteral("EXPIRADO"), QStringLiteral("EXPIRED")}},
        {5,
         {QStringLiteral("CANCELADO"), QStringLiteral("CANCELED"), QStringLiteral("ANULADO"),
          QStringLiteral("VOIDED")}},
        {6, {QStringLiteral("NÃO FINALIZADO"), QStringLiteral("NOT FINISHED")}},
        {7, {QStringLiteral("AUTORIZADO"), QStringLiteral("AUTHORIZED")}},
        {8, {QStringLiteral("CHARGEBACK")}},
    };
    for (const auto& [codigo, textos] : codigos)
        if (textos.contains(texto))
            return codigo;
    return 0;
}

bool TCieloCheckout::AutorizacaoVigente(double ASequencialPedido)
{
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral("SELECT COUNT(*) QUANTIDADE,"));
    q.SQL.Add(
        QStringLiteral("       CASE WHEN NVL(MAX(H.VIGENCIA_AUTORIZACAO), MAX(P.DATA_ENTREGA)) >= SYSDATE"));
    q.SQL.Add(QStringLiteral("            THEN 1 ELSE 0 END VIGENTE"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO H, KORDA_VEN.PEDIDO P"));
    q.SQL.Add(QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO"));
    q.SQL.Add(QStringLiteral("   AND H.SEQUENCIAL_PEDIDO = :pedido"));
    q.SQL.Add(QStringLiteral("   AND H.OPERACAO = 'A'"));
    q.ParamByName(QStringLiteral("pedido")).SetAsFloat(ASequencialPedido);
    q.Open();
    return q.Fields(0).AsInteger() > 0 && q.Fields(1).AsInteger() == 1;
}

void TCieloCheckout::GravaRetornoLink(const TPedido& APedido, const QString& ALetra,
                                      const QString& AJsonRetorno)
{
    using namespace cieloretorno;
    const double inicio = rtl::Now();
    const bool exclusao = ALetra == u"D";
    Historico h;
    h.data = inicio;
    h.dataEvento = inicio;
    QString idLink, urlLink;
    if (!exclusao) {
        if (AJsonRetorno.trimmed().isEmpty())
            throw Excecao(RetornoVazio);
        const QJsonObject obj = objetoRetorno(AJsonRetorno);
        idLink = membroTexto(obj, QStringLiteral("id"));
        urlLink = membroTexto(obj, QStringLiteral("shortUrl"));
        h.valor = centavos(membroTexto(obj, QStringLiteral("price")), QStringLiteral("price"));
        h.temValor = true;
        const QString expira = membroTexto(obj, QStringLiteral("expirationDate"));
        h.vigencia =
            expira.isEmpty() ? inicio + VigenciaDias : dataIsoUtc(expira, QStringLiteral("expirationDate"));
        h.temVigencia = true;
        h.operacao = QStringLiteral("A");
        h.status = 1;
    } else {
        h.operacao = QStringLiteral("C");
        h.status = 5;
    }
    h.link = urlLink;

    db::Params p;
    h.carrega(p, APedido.SEQUENCIAL_PEDIDO);
    Historico::texto(p, QStringLiteral("id_link"), idLink);
    Historico::texto(p, QStringLiteral("situacao"), exclusao ? QString() : QStringLiteral("E"));
    p.CreateParam(QStringLiteral("cartao")).SetAsString(exclusao ? QStringLiteral("C") : QStringLiteral("P"));
    QString bloco = QStringLiteral("BEGIN\n"
                                   "  UPDATE KORDA_VEN.PEDIDO SET ID_LINK = :id_link, URL_LINK = :link,"
                                   " SITUACAO = NVL(:situacao, SITUACAO), CARTAO_SITUACAO = :cartao"
                                   " WHERE SEQUENCIAL_PEDIDO = :pedido;\n") +
                    InsereHistorico;
    if (!exclusao)
        bloco += QStringLiteral("  KORDA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:pedido);\n");
    bloco += QStringLiteral("END;");
    GravaAutonoma(Banco(), bloco, p);
}

void TCieloCheckout::GravaRetornoTransacao(const TPedido& APedido, const QString& ALetra,
                                           const QString& AJsonRetorno)
{
    using namespace cieloretorno;
    const double inicio = rtl::Now();
    if (AJsonRetorno.trimmed().isEmpty())
        throw Excecao(RetornoVazio);
    const QString textoStatus = membroTexto(objetoRetorno(AJsonRetorno), QStringLiteral("status")).trimmed();
    bool ok = false;
    const int status = textoStatus.toInt(&ok);
    if (!ok)
        throw Excecao(
            QStringLiteral("Status da transação inválido no retorno da API: \"%1\"").arg(textoStatus));
    const bool captura = ALetra == u"U";
    if (captura) {
        // A status the table does not know is no capture either.
        if (status < 1 || status > 8)
            throw Excecao(QStringLiteral("Erro ao capturar a transação: ") + QString::number(status));
        const QString recusa = textoStatusRecusado(status);
        if (!recusa.isEmpty())
            throw Excecao(QStringLiteral("Erro ao capturar a transação: ") + recusa);
    } else if (status == 1 || status == 3 || status == 6) {
        // Still being processed or refused: the payment was not cancelled.
        throw Excecao(QStringLiteral("Erro ao cancelar a transação: ") + textoStatusRecusado(status));
    }
    if (status < 1 || status > 8)
        return;
    Historico h;
    h.operacao = captura ? QStringLiteral("V") : QStringLiteral("C");
    h.data = inicio;
    h.dataEvento = inicio;
    h.valor = APedido.VALOR_TOTAL_NOTA.toDouble() / 100.0;
    h.temValor = true;
    h.status = status;
    db::Params p;
    h.carrega(p, APedido.SEQUENCIAL_PEDIDO);
    p.CreateParam(QStringLiteral("cartao")).SetAsString(captura ? QStringLiteral("A") : QStringLiteral("C"));
    GravaAutonoma(Banco(),
                  QStringLiteral("BEGIN\n"
                                 "  UPDATE KORDA_VEN.PEDIDO SET CARTAO_SITUACAO = :cartao"
                                 " WHERE SEQUENCIAL_PEDIDO = :pedido;\n") +
                      InsereHistorico + QStringLiteral("END;"),
                  p);
}

void TCieloCheckout::GravaRetornoPagamentoPedido(const TPedido& APedido, const QString& AJsonRetorno)
{
    using namespace cieloretorno;
    const double inicio = rtl::Now();
    if (AJsonRetorno.trimmed().isEmpty())
        throw Excecao(RetornoVazio);
    const QJsonObject obj = objetoRetorno(AJsonRetorno);
    const QJsonObject carrinho = membroObjeto(obj, QStringLiteral("cart"));
    const QJsonObject pagamento = membroObjeto(obj, QStringLiteral("payment"));
    const QJsonArray itens = carrinho.value(u"items").toArray();
    QString precoUnitario = itens.isEmpty() || !itens.first().isObject()
                                ? QString()
                                : membroTexto(itens.first().toObject(), QStringLiteral("unitPrice"));
    if (precoUnitario.isEmpty())
        precoUnitario = QStringLiteral("0");
    Historico h;
    h.data = inicio;
    h.dataEvento =
        dataIsoUtc(membroTexto(pagamento, QStringLiteral("createdDate")), QStringLiteral("createdDate"));
    h.vigencia =
        dataIsoUtc(membroTexto(pagamento, QStringLiteral("finishedDate")), QStringLiteral("finishedDate")) +
        VigenciaDias;
    h.temVigencia = true;
    h.status = StatusTransacao(membroTexto(pagamento, QStringLiteral("status")));
    h.codigoAutorizacao = membroTexto(pagamento, QStringLiteral("authorizationCode"));
    h.bandeira = membroTexto(pagamento, QStringLiteral("brand"));
    h.valor = centavos(precoUnitario, QStringLiteral("unitPrice"));
    h.temValor = true;
    QString cartao;
    switch (h.status) {
    case 3:
        cartao = QStringLiteral("R");
        h.operacao = QStringLiteral("C");
        break;
    case 4:
    case 5:
    case 8:
        cartao = QStringLiteral("C");
        h.operacao = QStringLiteral("C");
        break;
    case 2:
    case 7:
        cartao = QStringLiteral("A");
        h.operacao = QStringLiteral("F");
        break;
    default:
        return; // pending, not finished or unknown: nothing to record yet
    }
    db::Params p;
    h.carrega(p, APedido.SEQUENCIAL_PEDIDO);
    p.CreateParam(QStringLiteral("cartao")).SetAsString(cartao);
    GravaAutonoma(Banco(),
                  QStringLiteral("BEGIN\n"
                                 "  UPDATE KORDA_VEN.PEDIDO SET CARTAO_SITUACAO = :cartao"
                                 " WHERE SEQUENCIAL_PEDIDO = :pedido"
                                 " AND NVL(CARTAO_SITUACAO, ' ') <> :cartao;\n") +
                      InsereHistorico + QStringLiteral("END;"),
                  p);
}

void TCieloCheckout::GravaRetornoPagamentoLink(const TPedido& APedido, const QString& AJsonRetorno)
{
    using namespace cieloretorno;
    const double inicio = rtl::Now();
    if (AJsonRetorno.trimmed().isEmpty())
        throw Excecao(RetornoVazio);
    const QJsonArray pedidos = objetoRetorno(AJsonRetorno).value(u"orders").toArray();
    if (pedidos.isEmpty())
        return;
    if (!pedidos.first().isObject())
        throw Excecao(QStringLiteral("Retorno da API sem o objeto \"orders\"."));
    const QJsonObject pedido = pedidos.first().toObject();
    const QJsonObject pagamento = membroObjeto(pedido, QStringLiteral("payment"));
    const QString numeroPedido = membroTexto(pedido, QStringLiteral("orderNumber"));
    Historico h;
    h.data = inicio;
    h.dataEvento =
        dataIsoUtc(membroTexto(pagamento, QStringLiteral("createdDate")), QStringLiteral("createdDate"));
    h.vigencia = inicio + VigenciaDias;
    h.temVigencia = true;
    h.status = StatusTransacao(membroTexto(pagamento, QStringLiteral("status")));
    h.valor = centavos(membroTexto(pagamento, QStringLiteral("price")), QStringLiteral("price"));
    h.temValor = true;
    QString situacao, cartao;
    switch (h.status) {
    case 3:
        situacao = QStringLiteral("C");
        cartao = QStringLiteral("R");
        h.operacao = QStringLiteral("C");
        break;
    case 4:
    case 5:
    case 8:
        situacao = cartao = h.operacao = QStringLiteral("C");
        break;
    case 2:
    case 7:
        situacao = cartao = QStringLiteral("A");
        h.operacao = QStringLiteral("P");
        break;
    default:
        return;
    }
    db::Params p;
    h.carrega(p, APedido.SEQUENCIAL_PEDIDO);
    Historico::texto(p, QStringLiteral("order_number"), numeroPedido);
    p.CreateParam(QStringLiteral("situacao")).SetAsString(situacao);
    p.CreateParam(QStringLiteral("cartao")).SetAsString(cartao);
    db::Database& b = Banco();
    // The replication mode is switched off on its own, so that it does not
    // stay on when the block fails.
    GravaAutonoma(b,
                  QStringLiteral("BEGIN\n"
                                 "  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                                 "  UPDATE KORDA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:order_number,"
                                 " ORDER_NUMBER_LINK), SITUACAO = :situacao, CARTAO_SITUACAO = :cartao,"
                                 " DATA_ALTERACAO = :data WHERE SEQUENCIAL_PEDIDO = :pedido;\n") +
                      InsereHistorico + QStringLiteral("END;"),
                  p);
    GravaAutonoma(b, QStringLiteral("BEGIN KORDA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"), db::Params());
}
