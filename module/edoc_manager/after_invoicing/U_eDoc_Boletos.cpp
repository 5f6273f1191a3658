/*
 * Turns the selected invoices into boletos by one of two routes, chosen by the remittance type of
 * the account behind the first open title. One route hands the invoices to the boleto form, the
 * other sends the titles to the boleto service as a batch and fetches them back. The queries feed
 * one another through numbered key lists that are shared, global state: before-open events refill
 * a list from the query opened before. The order is therefore fixed: invoices first, then the
 * title parameters, then the request query.
 */
#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"

#include "module/collection/U_PlugBoleto.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos_SQL.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Boleto.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"

#include <QColor>
#include <QGuiApplication>
#include <QThread>

#include <exception>

namespace {

// The two marked blocks of the title parameters statement, of which Visi leaves one on: 00 selects
// by the titles of key list 10, 01 by the invoices of key list 9.
const QString Criterio00 = QStringLiteral("CRITERIO-00");
const QString Criterio01 = QStringLiteral("CRITERIO-01");

QString texto(const db::Dataset& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna)).AsString();
}

double numero(const db::Dataset& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna)).AsFloat();
}

// The wait cursor while the service works, however the call ends.
struct CursorEspera {
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, so each set needs exactly one restore; a copy would restore
    // twice.
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace

TBoletosFaturamento::TBoletosFaturamento(EdocManagerCore& nucleo, QTextEdit* RichProgresso)
    : m_nucleo(nucleo)
    , m_log(RichProgresso)
    , m_documentosFinanceiros(std::make_unique<db::Query>(nucleo.banco()))
    , m_notas(std::make_unique<db::Query>(nucleo.banco()))
    , m_notaSaida(std::make_unique<db::Query>(nucleo.banco()))
    , m_parametros(std::make_unique<db::Query>(nucleo.banco()))
    , m_obsBancos(std::make_unique<db::Query>(nucleo.banco()))
    , m_solicita(std::make_unique<db::Query>(nucleo.banco()))
{
    m_documentosFinanceiros->SQL.SetText(SqlDocumentosFinanceirosEdoc());
    m_notas->SQL.SetText(SqlNotasPlugBoletoEdoc());
    // The events run inside Open, so a plain Close and Open also refreshes the keys. They capture
    // this object, which is why it can be neither copied nor moved.
    m_notas->BeforeOpen = [this](db::Dataset&) { Q_NotasPlugBoletoBeforeOpen(); };
    m_notaSaida->SQL.SetText(SqlNotaSaidaPlugBoletoEdoc());
    m_notaSaida->BeforeOpen = [this](db::Dataset&) { Q_NotaSaidaPlugBoletoBeforeOpen(); };
    m_parametros->SQL.SetText(SqlParametrosPlugBoletoEdoc());
    m_parametros->BeforeOpen = [this](db::Dataset&) { Visi(); };
    m_obsBancos->SQL.SetText(SqlObsBancosEdoc());
    m_obsBancos->BeforeOpen = [this](db::Dataset&) { Q_Obs_BancosBeforeOpen(); };
    m_solicita->SQL.SetText(SqlSolicitaPlugBoletoEdoc());
    m_solicita->BeforeOpen = [this](db::Dataset&) { Q_SolicitaPlugBoletoBeforeOpen(); };
    // Taken before the first opening, while the text has no block switched and no ORDER BY added.
    m_sqlPlugBoleto = m_parametros->SQL.Text();
}

// Defined here because the header only declares db::Query, and unique_ptr needs the complete type
// to delete it.
TBoletosFaturamento::~TBoletosFaturamento() = default;

// Reopens the selection so that the rows reflect the send that has just ended. PM, PA and PG go to
// the service, SM to the form, and a type outside these four does nothing.
void TBoletosFaturamento::processarBoletosFaturamento(db::Query& selecao)
{
    selecao.Close();
    selecao.Open();
    const QString tipo = tipoRemessaBoleto();
    if (tipo == u"PM" || tipo == u"PA" || tipo == u"PG") {
        enviarBoletosServico();
        return;
    }
    if (tipo != u"SM")
        return;
    selecao.First();
    // The first row speaks for the whole selection: if it already has its LINHA_DIGITAVEL,
    // operation 1 (send again) is used for every invoice, otherwise 0.
    const bool reenvio = !selecao.IsEmpty() && !texto(selecao, "LINHA_DIGITAVEL").isEmpty();
    gerarBoletosFaturamento(selecao, reenvio ? 1 : 0, true);
}

void TBoletosFaturamento::gerarBoletosFaturamento(db::Query& selecao, int operacao, bool aposEnvio)
{
    try {
        selecao.First();
        // True when returns get no special treatment, or when the company of the first row allows
        // boletos for them. It is worked out once, so that one company decides for all rows.
        const bool devolucao =
            !tratarDevolucaoEntrada ||
            (!selecao.IsEmpty() && devolucaoEntradaBoleto(numero(selecao, "CODIGO_EMPRESA")));
        // Read before key list 9 is filled: the service's title query
        // fills it again with every invoice of the load lists shown.
        const QString tipo = tipoRemessaBoleto();
        LimpaClausulaIn(7);
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            // Only a SITUACAO beginning with A enters key list 7, and an invoice of origin DE also
            // needs the permission above.
            if (!texto(selecao, "SITUACAO").startsWith(u'A'))
                continue;
            if (texto(selecao, "ORIGEM") != u"DE" || devolucao)
                InsereClausulaIn(7, selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
        }
        db::Query& documentos = *m_documentosFinanceiros;
        // This query has no before-open event and gets no parameter, so key list 7 must be
        // complete by now.
        documentos.Close();
        documentos.Open();
        // An earlier run's invoices must not be generated or mailed again.
        // After a send, an invoice without an open title in collection has no
        // boleto: it does not open the boleto form (which would only say so).
        LimpaClausulaIn(9);
        int notas = 0;
        for (documentos.First(); !documentos.Eof(); documentos.Next())
            if (texto(documentos, "DUPLICATA") != u"S" && (!aposEnvio || numero(documentos, "TITULOS") > 0)) {
                // For example, invoices with TITULOS 2, 0 and 1, none with DUPLICATA S, give two
                // keys after a send and three when the user asks directly.
                InsereClausulaIn(9, documentos.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Value());
                ++notas;
            }
        if (tipo != u"SM" || notas == 0)
            return;
        // The form takes one company and one origin for the whole batch, those of the last
        // document.
        documentos.Last();
        TOperacaoBoleto op = operacao == 1 ? opReenviar : opEnviar;
        {
            auto form = std::make_unique<TF_eDocImpressaoBoleto>();
            F_eDocImpressaoBoleto = form.get();
            form->Empresa = numero(documentos, "CODIGO_EMPRESA");
            form->SetEnviaBoletoApenasSeNaoExistir(1);
            if (tratarDevolucaoEntrada && texto(documentos, "ORIGEM") == u"DE" && devolucao) {
                form->NotaDevolucao = 1;
                // Replaces the operation chosen above, so a return is previewed even when a resend
                // was asked for.
                op = opVisualizar;
            }
            m_nucleo.exibirLog(QString(), Qt::black);
            // Needed on both ways out, since other queries read the same key lists and would pick
            // up these invoices. The exception is rethrown so that the outer handlers still report
            // it.
            const auto limpa = [] {
                LimpaClausulaIn(7);
                LimpaClausulaIn(9);
            };
            try {
                // Must run while key list 7 is still filled. On a refusal the form is not started
                // and no line is logged here.
                if (validarContasBoleto()) {
                    m_nucleo.exibirLog(QStringLiteral("Iniciando geração e envio dos Boletos..."), Qt::black);
                    if (form->GerenciarGeracaoBoleto(op, true, false))
                        m_nucleo.exibirLog(QStringLiteral("Geração dos Boletos Concluída..."), Qt::green);
                    else
                        m_nucleo.exibirLog(QStringLiteral("Falha no Envio dos Boletos!"), Qt::red);
                }
            } catch (...) {
                limpa();
                throw;
            }
            limpa();
        }
    } catch (const rtl::AbortException&) {
        // The refusal has shown its message; the send goes on.
    } catch (const std::exception& e) {
        m_nucleo.exibirLog(MensagemDe(e), Qt::red);
    }
}

bool TBoletosFaturamento::validarContasBoleto()
{
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(SqlContasBoletoEdoc());
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        // A group with an authorisation code skips the homologation check and counts as passed.
        if (!texto(q, "SUPPLIER_CODIGO_AUTORIZACAO").isEmpty())
            continue;
        if (!BoletoHomologado(texto(q, "CONTA"), true, numero(q, "SEQUENCIAL_CONTA_CORRENTE"),
                              numero(q, "ID_ESPECIE_COBRANCA")))
            return false;
    }
    return true;
}

// The visible tab picks the query, load lists before NFe. On any other tab nothing is opened and
// key list 10 stays as the caller left it.
void TBoletosFaturamento::abrirNotasBoleto()
{
    db::Query* q = m_nucleo.abaVisivel(TAbaEdoc::Romaneio) ? m_notas.get()
                   : m_nucleo.abaVisivel(TAbaEdoc::NFe)    ? m_notaSaida.get()
                                                           : nullptr;
    if (!q)
        return;
    q->Close();
    q->Open();
}

void TBoletosFaturamento::abrirParametrosBoleto()
{
    m_parametros->Close();
    // Visi switches blocks and appends an ORDER BY at each opening; without the saved text a
    // second opening would carry the clause twice.
    m_parametros->SQL.SetText(m_sqlPlugBoleto);
    m_parametros->Open();
}

void TBoletosFaturamento::fecharConsultasBoleto()
{
    for (db::Query* q :
         {m_solicita.get(), m_parametros.get(), m_notas.get(), m_notaSaida.get(), m_obsBancos.get()})
        q->Close();
}

void TBoletosFaturamento::Q_NotasPlugBoletoBeforeOpen()
{
    // Cleared before the test below, so a closed load list query leaves no keys from an earlier
    // opening.
    LimpaClausulaIn(13);
    db::Query& romaneios = m_nucleo.Q_Romaneio();
    if (!romaneios.Active())
        return;
    // Every load list shown, ticked or not.
    for (romaneios.First(); !romaneios.Eof(); romaneios.Next())
        InsereClausulaIn(13, romaneios.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value());
    // The walk moves the manager's own query, which is left on its first row and not where it
    // stood.
    romaneios.First();
}

void TBoletosFaturamento::Q_NotaSaidaPlugBoletoBeforeOpen()
{
    db::Query& nfe = m_nucleo.Q_NFe();
    // With no invoice shown the key is null, so the previous invoice's key is not used again.
    m_notaSaida->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))
        .SetValue(nfe.Active() && !nfe.IsEmpty() ? nfe.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value()
                                                 : rtl::Variant());
}

// Chooses which titles the statement reads, from the rows of the invoice query for the visible
// tab. That query must already be open, as abrirNotasBoleto leaves it; if it is closed, the key
// list is emptied and stays empty.
void TBoletosFaturamento::Visi()
{
    db::Query& q = *m_parametros;
    AtivaBlocosSQL(q, {Criterio00, Criterio01}, false);
    if (m_nucleo.abaVisivel(TAbaEdoc::Romaneio)) {
        LimpaClausulaIn(9);
        db::Query& notas = *m_notas;
        if (notas.Active())
            for (notas.First(); !notas.Eof(); notas.Next())
                InsereClausulaIn(9, notas.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).Value());
        AtivaBlocosSQL(q, {Criterio01}, true);
    } else {
        // Off any list tab the titles are those of key list 10 as the
        // caller left it: with no block on, every open title of the
        // database would be taken.
        if (m_nucleo.abaVisivel(TAbaEdoc::NFe)) {
            LimpaClausulaIn(10);
            db::Query& titulos = *m_notaSaida;
            if (titulos.Active())
                for (titulos.First(); !titulos.Eof(); titulos.Next())
                    InsereClausulaIn(
                        10, titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Value());
        }
        AtivaBlocosSQL(q, {Criterio00}, true);
    }
    // Added after the blocks are switched, because the ordering has to end the statement.
    q.SQL.Add(QStringLiteral(" ORDER BY T.NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER "));
    q.ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(0);
    q.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(rtl::Date());
}

// No method here opens this query: it is handed over with the batch. The bank and account are
// those of the title the parameters query stands on at the moment of opening, or null without one.
void TBoletosFaturamento::Q_Obs_BancosBeforeOpen()
{
    const db::Query& p = *m_parametros;
    const bool linha = p.Active() && !p.IsEmpty();
    m_obsBancos->ParamByName(QStringLiteral("BANCO"))
        .SetValue(linha ? p.FieldByName(QStringLiteral("CODIGO_BANCO")).Value() : rtl::Variant());
    m_obsBancos->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetValue(linha ? p.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value()
                        : rtl::Variant());
}

void TBoletosFaturamento::Q_SolicitaPlugBoletoBeforeOpen()
{
    // The titles to fetch are exactly those of the parameters query, which must therefore still be
    // open when the request query opens.
    LimpaClausulaIn(12);
    db::Query& p = *m_parametros;
    if (!p.Active())
        return;
    for (p.First(); !p.Eof(); p.Next())
        InsereClausulaIn(12, p.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Value());
    p.First();
}

// Besides answering, it leaves the invoice and parameters queries open and key list 9 or 10
// refilled on their tabs. The account is that of the first title.
QString TBoletosFaturamento::tipoRemessaBoleto()
{
    abrirNotasBoleto();
    abrirParametrosBoleto();
    db::Query& p = *m_parametros;
    p.First();
    db::Query conta(m_nucleo.banco());
    conta.SQL.SetText(
        QStringLiteral("SELECT ID_CONTA_PLUGBOLETO, TIPO_REMESSA FROM KORDA_FIN.CONTA_CORRENTE\n"
                       " WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    conta.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetValue(p.IsEmpty() ? rtl::Variant()
                              : p.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
    conta.Open();
    // The service registration wins over the stored type: a registered account with TIPO_REMESSA
    // SM still gives PG. Without registration, " PM " gives PM and a blank gives SM, as does a
    // selection without titles, whose null key matches no account.
    if (!conta.IsEmpty() && !conta.FieldByName(QStringLiteral("ID_CONTA_PLUGBOLETO")).IsNull())
        return QStringLiteral("PG");
    const QString tipo = conta.IsEmpty() ? QString() : texto(conta, "TIPO_REMESSA").trimmed();
    return tipo.isEmpty() ? QStringLiteral("SM") : tipo;
}

bool TBoletosFaturamento::devolucaoEntradaBoleto(double codigo_empresa)
{
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(
        QStringLiteral("SELECT NVL(DEVOLUCAO_ENTRADA_BOLETO, 0) FROM KORDA_MAT.PARAMETRO_MATERIAIS\n"
                       " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigo_empresa);
    q.Open();
    // A company without a parameter row, a null and any value other than 1 all mean no.
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

void TBoletosFaturamento::gerarNossoNumero(double sequencial_titulo_receber)
{
    // One unit of work per title: the commit is reached only if the procedure succeeds, and a
    // failure does not touch the numbers already given to other titles.
    db::WorkUnit unidade(*m_nucleo.banco(), QStringLiteral("NOSSO_NUMERO"));
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(QStringLiteral(
        "BEGIN KORDA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(:p_sequencial_titulo_receber); END;"));
    q.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsFloat(sequencial_titulo_receber);
    q.ExecSQL();
    unidade.commit();
}

void TBoletosFaturamento::enviarBoletosServico()
{
    // Opened again although the type check has done so, which lets this method be called on its
    // own.
    abrirNotasBoleto();
    abrirParametrosBoleto();
    db::Query& p = *m_parametros;
    // Each title without a number gets one, and only those: a title that has
    // its number keeps it, for the bank may already hold its boleto under it
    // (renumbering every title when the first lacks one would give a
    // registered boleto a second number). One that cannot is named and the
    // service reports it with the batch.
    bool numerou = false;
    for (p.First(); !p.Eof(); p.Next()) {
        const QString nossoNumero = texto(p, "NUMERO_TITULO_BANCO").trimmed();
        // A lone point counts as no number: "." and blanks get a new one, while "00123" is kept.
        if (!nossoNumero.isEmpty() && nossoNumero != u".")
            continue;
        const double titulo = numero(p, "SEQUENCIAL_TITULO_RECEBER");
        try {
            gerarNossoNumero(titulo);
            numerou = true;
        } catch (const std::exception& e) {
            // Caught inside the loop, so one failing title does not stop the numbering of the
            // rest.
            m_nucleo.exibirLog(QStringLiteral("Não foi possível gerar o nosso número do título ") +
                                   QString::number(titulo, 'f', 0) + QStringLiteral(": ") + MensagemDe(e),
                               Qt::red);
        }
    }
    // The rows in memory still show the old numbers; reopening makes the batch carry the new ones.
    if (numerou)
        abrirParametrosBoleto();
    m_nucleo.exibirLog(QStringLiteral("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."), Qt::black);
    {
        const CursorEspera cursor;
        IncluiBoletosPlugBoleto(nullptr, p, *m_obsBancos, m_log);
        QThread::msleep(150);
    }
    // Comes before the clean-up because opening the request query reads the parameters query to
    // fill key list 12.
    consultarEAbrirBoletosServico();
    for (int chave : {9, 10, 12, 13})
        LimpaClausulaIn(chave);
    fecharConsultasBoleto();
}

void TBoletosFaturamento::consultarEAbrirBoletosServico()
{
    db::Query& s = *m_solicita;
    s.Close();
    s.Open();
    if (s.IsEmpty())
        return;
    ConsultaBoletosPlugBoleto(nullptr, s, QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));
    // The fetch was given this same query and may have moved it. Only the boleto of the first
    // title is opened, however many were fetched.
    s.First();
    TBoletosGravados::ImprimeBoletoGerado(numero(s, "SEQUENCIAL_TITULO_RECEBER"), true);
}
