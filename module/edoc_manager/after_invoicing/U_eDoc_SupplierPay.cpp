/*
 * Keeps invoices in step with Supplier Pay by calling one database procedure per invoice. A shared
 * client query, opened with or without the authorisation filter, drives validation, invoicing and
 * boleto requests, while cancellation looks up its single invoice with a separate query.
 * Validation and cancellation raise their errors to the caller; invoicing and boleto errors are
 * logged and the loop goes on. Key 1 of KORDA.CLAUSULA_IN must hold the selection before any of
 * the three loops runs.
 */
#include "module/edoc_manager/after_invoicing/U_eDoc_SupplierPay.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"

#include <QColor>

#include <exception>

namespace {

// With filtrarAutorizada 0 the state is ignored. With 1, an invoice in 'A' qualifies, and one in
// 'P' only when its emission form is 5 and the credit type's flag is 1. So form 5, flag 1, state
// 'P' is chosen, while form 1 in state 'P' is not. A null emission form counts as 1, and a missing
// credit type row as flag 0.
const char16_t SqlSupplierPayClientes[] =
    u"SELECT NF.ID_NOTA_FISCAL, NF.ESPECIE || ' ' || NF.NUMERO_DOCUMENTO DOCUMENTO\n"
    u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
    u"  JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
    u"  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    // A customer of form 2 is Supplier Pay's whether or not its type has a
    // row (without one, FS-DA invoices are not sent in processing).
    u"  LEFT JOIN KORDA_FIN.TIPO_ANALISE_CREDITO TA ON TA.FORMA_ANALISE_CREDITO = CL.FORMA_ANALISE_CREDITO\n"
    u" WHERE NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
    u"   AND NVL(CL.FORMA_ANALISE_CREDITO, 0) = 2\n"
    u"   AND (:filtrarAutorizada = 0\n"
    u"        OR (NF.SITUACAO = 'A' AND NVL(NF.FORMA_EMISSAO, 1) <> 5)\n"
    u"        OR (NVL(NF.FORMA_EMISSAO, 1) = 5 AND NVL(TA.SUPPLIER_ENVIO_NFE_FSDA, 0) = 0\n"
    u"            AND NF.SITUACAO = 'A')\n"
    u"        OR (NVL(NF.FORMA_EMISSAO, 1) = 5 AND NVL(TA.SUPPLIER_ENVIO_NFE_FSDA, 0) = 1\n"
    u"            AND NF.SITUACAO IN ('P', 'A')))\n"
    u" ORDER BY NF.NUMERO_DOCUMENTO, NF.ID_NOTA_FISCAL";

// Returns the invoice only while its cancellation is still owed to the service: the order has a
// transaction code, the NF-e has a cancellation date and the service's own cancellation date is
// empty. Once that date is filled, another call finds no row and does nothing.
const char16_t SqlSupplierNotaCancelamento[] =
    u"SELECT NFE.ID_NOTA_FISCAL\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL NFE\n"
    u"  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NFE.ID_NOTA_FISCAL\n"
    u"  JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    u" WHERE NFE.ID_NOTA_FISCAL = :id_nota_fiscal\n"
    u"   AND P.SUPPLIER_CODIGO_TRANSACAO IS NOT NULL\n"
    u"   AND NFE.DATA_CANCELAMENTO IS NOT NULL\n"
    u"   AND NFE.SUPPLIER_PAY_DATA_CANCELADA IS NULL\n"
    u"   AND CL.FORMA_ANALISE_CREDITO = 2";

QString documento(db::Query& q)
{
    return q.FieldByName(QStringLiteral("DOCUMENTO")).AsString();
}

double idNota(db::Query& q)
{
    return q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
}

} // namespace

TSupplierPay::TSupplierPay(EdocManagerCore& nucleo)
    : m_nucleo(nucleo)
    , m_clientes(std::make_unique<db::Query>(nucleo.banco()))
{
    // The text is set once; abreClientes changes only the parameter between openings.
    m_clientes->SQL.SetText(QString::fromUtf16(SqlSupplierPayClientes));
}

TSupplierPay::~TSupplierPay() = default;

// Runs the query again on every call, so each step sees the invoice states as they are then. The
// query is shared, so a new opening ends any loop still reading it.
bool TSupplierPay::abreClientes(int filtrarAutorizada)
{
    db::Query& q = *m_clientes;
    q.Close();
    q.ParamByName(QStringLiteral("filtrarAutorizada")).SetAsInteger(filtrarAutorizada);
    q.Open();
    return !q.IsEmpty();
}

void TSupplierPay::executa(const char* procedimento, double id_nota_fiscal)
{
    db::Query q(m_nucleo.banco());
    // The procedure name is joined to the text because an identifier cannot be bound, so it must
    // come from a literal in this code. The invoice id is bound. Each procedure called this way
    // must accept that id as its only argument. No commit is made here.
    q.SQL.SetText(QStringLiteral("BEGIN KORDA_VEN.PKG_SUPPLIER_PAY.") + QString::fromLatin1(procedimento) +
                  QStringLiteral("(:p_id_nota_fiscal); END;"));
    q.ParamByName(QStringLiteral("p_id_nota_fiscal")).SetAsFloat(id_nota_fiscal);
    q.ExecSQL();
}

void TSupplierPay::validarPreAutorizacoesSupplierPay()
{
    if (!abreClientes(0))
        return;
    db::Query& q = *m_clientes;
    for (q.First(); !q.Eof(); q.Next()) {
        m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Validando Pré-Autorizações...") + documento(q),
                           Qt::black);
        try {
            executa("REVALIDARPREAUTORIZACAO", idNota(q));
        } catch (const std::exception& e) {
            // The first failure leaves the loop, so the invoices after it are not validated. The
            // exception carries the translated text and not the original one.
            throw Excecao(TraduzMensagemErro(MensagemDe(e)));
        }
        m_nucleo.exibirLog(QString(), Qt::black);
        m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Pré-Autorizações - Ok"), Qt::green);
    }
}

void TSupplierPay::enviarFaturamentoSupplierPay()
{
    if (!abreClientes(1))
        return;
    db::Query& q = *m_clientes;
    for (q.First(); !q.Eof(); q.Next()) {
        try {
            m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Enviando Faturamento ...") + documento(q),
                               Qt::black);
            executa("ENVIARFATURAMENTO", idNota(q));
            m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Faturamento OK"), Qt::green);
        } catch (const std::exception& e) {
            // Left in processing, the NF-e is sent to the service again by the next resolve.
            setarSituacaoNFeProcessamento(m_nucleo.banco(), idNota(q));
            m_nucleo.exibirLog(TraduzMensagemErro(MensagemDe(e)), Qt::red);
        }
    }
}

// Opens the selection again instead of reusing the rows of enviarFaturamentoSupplierPay, since
// that step may have changed an invoice's state. A failure here changes no state.
void TSupplierPay::solicitarBoletosSupplierPay()
{
    if (!abreClientes(1))
        return;
    db::Query& q = *m_clientes;
    for (q.First(); !q.Eof(); q.Next()) {
        try {
            m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Solicitando Boletos ...") + documento(q),
                               Qt::black);
            executa("SOLICITARBOLETOS", idNota(q));
            m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Boletos Ok"), Qt::green);
        } catch (const std::exception& e) {
            m_nucleo.exibirLog(TraduzMensagemErro(MensagemDe(e)), Qt::red);
        }
    }
}

void TSupplierPay::cancelarFaturamentoSupplierPay(double id_nota_fiscal)
{
    db::Query nota(m_nucleo.banco());
    nota.SQL.SetText(QString::fromUtf16(SqlSupplierNotaCancelamento));
    nota.ParamByName(QStringLiteral("id_nota_fiscal")).SetAsFloat(id_nota_fiscal);
    nota.Open();
    // An invoice that owes the service nothing ends here without a log line, so callers may pass
    // any id of their selection.
    if (nota.IsEmpty())
        return;
    m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Solicitando Cancelamento ..."), Qt::black);
    // Opened before the package call so that the procedure's changes belong to this unit: they are
    // committed together when it returns and undone when it throws.
    db::WorkUnit unidade(*m_nucleo.banco(), QStringLiteral("SUPPLIER_CANCELAMENTO"));
    try {
        executa("CANCELARFATURAMENTO", id_nota_fiscal);
        unidade.commit();
        nota.Close();
    } catch (const std::exception& e) {
        // The NF-e is cancelled at the authority and in the database: it
        // keeps its state (back in processing, a resolve would find it
        // cancelled and run the business cancellation a second time). Only
        // the service's cancellation is left to do, and the error says so.
        const QString mensagem = MensagemDe(e);
        // The error text is copied before the rollback and raised after it, so the caller receives
        // the package's message with the unit already undone.
        unidade.rollback();
        throw Excecao(TraduzMensagemErro(mensagem));
    }
    // Reached only after the commit, since the handler above always throws.
    m_nucleo.exibirLog(QStringLiteral("Supplier Pay - Cancelamento Ok"), Qt::green);
}
