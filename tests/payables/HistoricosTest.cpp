/*
 * Opens the payable-title editor on stored titles and compares what its queries, tabs, panels and
 * buttons show, and what it writes, with fixed expectations. Rows are prepared with SQL before the
 * title is opened by its number, and the table-driven tests mostly reopen the editor for each
 * case, so that every pass reads the data as it then stands. Questions, messages and modal windows
 * are answered by a DialogScript that must be filled before the click that raises them; pending()
 * at 0 afterwards proves that they really came up. The tests share the fixture's current title
 * query, read through F() and Q(), and the invoice editor it can open beside it.
 */
#include "TituloFixture.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "module/payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/PageControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <string_view>

namespace {

// The editor shown on one stored title, as the invoice editor shows it.
class HistoricosTest : public TituloTest {
public:
    // Runs the close handler directly instead of closing the window, so that a loop can open a
    // title again for its next case. The action is a local variable whose final value does not
    // matter here.
    void Fecha(TF_Titulo_Pagar_Detalhe& e)
    {
        ui::CloseAction acao = ui::CloseAction::caHide;
        e.FormClose(nullptr, acao);
    }

    // Gives the title's key as text to splice into SQL. The cast to qint64 makes QString::number
    // write plain digits, with neither a fraction nor an exponent.
    QString ChaveDe(const char* numero) { return QString::number(qint64(Chave(QString::fromUtf8(numero)))); }

    // "ALUGUEL-12" (500.00, no invoice) as an advance distributed on a commitment.
    void Adiantamento()
    {
        // ORIGEM 'A' is what makes the stored title an advance; the commitment and the cost row
        // below complete it.
        Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET ORIGEM = 'A' WHERE NUMERO_TITULO = 'ALUGUEL-12'"_s);
        Executa(
            u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (9901, 'ADIANTAMENTOS', 1)"_s);
        // The fixed key 9901 matters: the "sem empenho" case deletes exactly this row to take the
        // advance off its commitment.
        Executa(u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                u"CODIGO_EMPENHO, VALOR) VALUES (9901, "_s +
                ChaveDe("ALUGUEL-12") + u", 9901, 500)"_s);
    }
};

// An advance's totals: each compensation and refund with its own rule; a
// refused advance, a trip advance or one without a commitment shows none.
TEST_F(HistoricosTest, TotaisDoAdiantamento)
{
    Adiantamento();
    const QString adt = ChaveDe("ALUGUEL-12");
    // Where a row is expected, the balance is 500 less what was compensated and refunded. The
    // second and third cases store the same 120 instalment, but once occurrence 60, set as the
    // company's advance occurrence, is in the title's history, the whole 500 counts as compensated
    // and the balance drops from 380 to 0. In the refund case the 150 received counts, not the 200
    // of the receivable: 500 - 150 = 350. The last three cases each break one condition and expect
    // no row.
    const struct {
        const char* caso;
        QStringList sql;
        bool linha;
        double compensado, ressarcido, saldo;
    } casos[] = {
        {"sem compensação", {}, true, 0, 0, 500},
        {"parcela de nota",
         {u"INSERT INTO KORDA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
          u"VALOR_PAGO) "
          u"VALUES (2, "_s +
          adt + u", 120)"_s},
         true,
         120,
         0,
         380},
        {"ocorrência de adiantamento",
         {u"INSERT INTO KORDA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
          u"VALOR_PAGO) "
          u"VALUES (2, "_s +
              adt + u", 120)"_s,
          u"UPDATE KORDA_FIN.PARAMETROS SET OCORRENCIA_ADIANTAMENTO = 60 WHERE CODIGO_EMPRESA = 1"_s,
          u"INSERT INTO KORDA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
          u"CODIGO_OCORRENCIA) VALUES (9901, "_s +
              adt + u", 60)"_s},
         true,
         500,
         0,
         0},
        {"ressarcimento recebido em parte",
         {u"INSERT INTO KORDA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, VALOR) VALUES (9901, 500)"_s,
          u"UPDATE KORDA_FIN.TITULO_PAGAR SET ID_ADIANTAMENTO_FORNECEDOR = 9901 WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
              adt,
          u"INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (9901, 200)"_s,
          u"INSERT INTO KORDA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, "
          u"VALOR_LIQUIDO) VALUES (9901, 9901, 150)"_s,
          u"INSERT INTO KORDA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, "
          u"SEQUENCIAL_TITULO_RECEBER) VALUES (9901, 9901)"_s},
         true,
         0,
         150,
         350},
        {"pagamento com adiantamento",
         {u"INSERT INTO KORDA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (SEQUENCIAL_TITULO_PAGAR, "
          u"SEQUENCIAL_TITULO_ADIANTAMENTO, VALOR_PAGO) VALUES ("_s +
          ChaveDe("1520/1") + u", "_s + adt + u", 50)"_s},
         true,
         50,
         0,
         450},
        {"recusado",
         {u"UPDATE KORDA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'R' WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
          adt},
         false,
         0,
         0,
         0},
        {"adiantamento de viagem",
         {u"INSERT INTO KORDA_VEN.ADIANTAMENTO_VIAGEM (ID_ADIANTAMENTO_VIAGEM, SEQUENCIAL_TITULO_PAGAR) "
          u"VALUES (1, "_s +
          adt + u")"_s},
         false,
         0,
         0,
         0},
        {"sem empenho",
         {u"DELETE FROM KORDA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = 9901"_s},
         false,
         0,
         0,
         0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Each case starts from the plain advance. Without the savepoint the 120 of one case would
        // count in the next, and inserting key 9901 or note 2 again would add to rows already
        // there.
        Executa(u"SAVEPOINT caso"_s);
        for (const QString& s : caso.sql)
            Executa(s);
        TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
        EXPECT_EQ(e.PageControl1->caption(u"TabSheet6"_s), u"Compensação"_s);
        // The row must exist before its fields are read, so a mismatch ends the test here. For the
        // cases without a row the zeros in the table are fillers and are not compared.
        ASSERT_EQ(!e.Q_Total.IsEmpty(), caso.linha);
        if (caso.linha) {
            EXPECT_EQ(e.Q_Total.RecordCount(), 1);
            EXPECT_DOUBLE_EQ(e.Q_Total.FieldByName(u"VALOR_ADIANTAMENTO"_s).AsFloat(), 500);
            EXPECT_DOUBLE_EQ(e.Q_Total.FieldByName(u"T_COMPENSADO"_s).AsFloat(), caso.compensado);
            EXPECT_DOUBLE_EQ(e.Q_Total.FieldByName(u"T_RESARCIDO"_s).AsFloat(), caso.ressarcido);
            EXPECT_DOUBLE_EQ(e.Q_Total.FieldByName(u"SALDO"_s).AsFloat(), caso.saldo);
        }
        Fecha(e);
        // ROLLBACK TO undoes the case's statements but leaves the savepoint itself in place; the
        // RELEASE after it removes it, so that savepoints of the same name do not pile up over the
        // loop.
        Executa(u"ROLLBACK TO caso"_s);
        Executa(u"RELEASE caso"_s);
    }
    // After the last rollback nothing is compensated any more, so the panel's box has to show the
    // full 500, formatted with a decimal comma.
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    EXPECT_EQ(e.p_Total->findChild<ui::DataEdit*>(u"edtSaldo"_s)->text(), u"500,00"_s);
}

// The payment summary per currency: the configuration's foreign currency
// while it has payments, else the second currency the title was paid in;
// with the international account, the currencies in payment order.
TEST_F(HistoricosTest, ResumoPorMoeda)
{
    const QString t = ChaveDe("1490");
    // Currency 3 is paid first (movement 2), then the configuration's
    // foreign currency 2 (movement 3).
    Executa(u"INSERT INTO KORDA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
            u"SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_PAGAMENTO, VALOR_LIQUIDO) VALUES (2, "_s +
            t + u", 2, 3, 40), (3, "_s + t + u", 3, 2, 100)"_s);
    // With 0 both foreign amounts are the 100 paid in the configured currency 2, and the 40 in
    // currency 3 is left out although it was paid first. With 1 the order of payment decides: 40
    // from movement 2 comes first, then 100 from movement 3.
    const struct {
        int conta;
        double e1, e2;
    } casos[] = {{0, 100, 100}, {1, 40, 100}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.conta);
        Executa(u"UPDATE KORDA.CONFIG_KORDA SET CONTA_MOEDA_INTERNACIONAL = "_s +
                QString::number(caso.conta));
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1490"_s);
        ASSERT_FALSE(e.Q_Resumo.IsEmpty());
        // This amount is the same in both cases: the 40 and the 100 added above in other
        // currencies must not be counted in it.
        EXPECT_DOUBLE_EQ(e.Q_Resumo.FieldByName(u"VALOR_LIQUIDADO_N"_s).AsFloat(), 15999.90);
        EXPECT_DOUBLE_EQ(e.Q_Resumo.FieldByName(u"VALOR_LIQUIDADO1_E"_s).AsFloat(), caso.e1);
        EXPECT_DOUBLE_EQ(e.Q_Resumo.FieldByName(u"VALOR_LIQUIDADO2_E"_s).AsFloat(), caso.e2);
        // The box on the tab shows the same figure as the query, but formatted, so this also
        // covers its binding to the field and the display format.
        EXPECT_EQ(e.TabSheet3->findChild<ui::DataEdit*>(u"DBText10"_s)->text(), u"15.999,90"_s);
        Fecha(e);
    }
    // A title with nothing to sum still gets its summary query opened; it is empty, not closed.
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    EXPECT_TRUE(e.Q_Resumo.Active());
    EXPECT_TRUE(e.Q_Resumo.IsEmpty());
}

// Each history tab shows only when it has something to show.
TEST_F(HistoricosTest, AbasDosHistoricos)
{
    const QString t = ChaveDe("1520/2");
    // Three of the cases add rows that refer to the title itself. The approval tab is the
    // exception: it appears through a company parameter, with no new row for the title.
    const struct {
        const char* aba;
        QStringList sql;
    } casos[] = {
        {"TabSheet7",
         {u"INSERT INTO KORDA_FIN.HISTORICO_CANCELAMENTO_PAGFOR (ID_HISTORICO_CANCELAMENTO, "
          u"SEQUENCIAL_PAGAMENTO, "
          u"SEQUENCIAL_TITULO_PAGAR, RETORNO, USUARIO_CANCELAMENTO, DATA_CANCELAMENTO) VALUES (1, 1, "_s +
          t + u", 'R', 'DEMO', SYSDATE)"_s}},
        {"tbsHistoricoAprovacao", {u"UPDATE KORDA_FIN.PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 2"_s}},
        {"tbs_Conversao",
         {u"INSERT INTO KORDA_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, CODIGO_EMPRESA, DATA) "
          u"VALUES (1, 1, TRUNC(SYSDATE))"_s,
          u"INSERT INTO KORDA_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, "
          u"SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (1, "_s +
              t + u", "_s + ChaveDe("ALUGUEL-12") + u", 300)"_s}},
        {"tabTitulosAdiantamento",
         {u"INSERT INTO KORDA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (SEQUENCIAL_TITULO_PAGAR, "
          u"SEQUENCIAL_TITULO_ADIANTAMENTO, VALOR_PAGO) VALUES ("_s +
          t + u", "_s + ChaveDe("ALUGUEL-12") + u", 200)"_s}},
    };
    // Nothing is rolled back here, so the cases pile up: the second one runs with the cancellation
    // row of the first still stored. A new case must therefore not show the tab of a later one, or
    // that later case fails its first check.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.aba);
        const QString aba = QString::fromUtf8(caso.aba);
        // The tab has to be hidden before the case's statements run. Without this first opening, a
        // tab that was visible all along would pass.
        TF_Titulo_Pagar_Detalhe& antes = Abre(u"1520/2"_s);
        EXPECT_FALSE(antes.PageControl1->isTabVisible(aba));
        Fecha(antes);
        for (const QString& s : caso.sql)
            Executa(s);
        // The title is opened again because the visibility is judged on the data found at opening,
        // and the rows were written after the first editor had been closed.
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
        EXPECT_TRUE(e.PageControl1->isTabVisible(aba));
        Fecha(e);
    }
    // A conversion that made no title yet keeps its tab hidden.
    Executa(u"UPDATE KORDA_FIN.ITEM_CONVERSAO_PAGAR SET SEQUENCIAL_TITULO_DESTINO = NULL"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    EXPECT_FALSE(e.PageControl1->isTabVisible(u"tbs_Conversao"_s));
    // The conversion item is still read on the origin side, so one origin row alone is not enough
    // to show the tab; a destination title is needed too.
    EXPECT_EQ(e.Q_ConversaoOrigem.RecordCount(), 1);
}

// What the history tabs list.
TEST_F(HistoricosTest, ConteudoDosHistoricos)
{
    const QString t = ChaveDe("1533");
    // The tabs' test shows that the approval tab stays hidden until this parameter is raised, so
    // it is set before the title is opened.
    Executa(u"UPDATE KORDA_FIN.PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 3"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, NUMERO_PAGAMENTO) VALUES (7, 4410)"_s);
    // Item 1 is the older one and carries 1899-12-30, day zero of Delphi's date type, which the
    // list has to give as no date. Item 2 was cancelled a day later and has a real date.
    Executa(u"INSERT INTO KORDA_FIN.HISTORICO_CANCELAMENTO_PAGFOR (ID_HISTORICO_CANCELAMENTO, "
            u"SEQUENCIAL_PAGAMENTO, "
            u"SEQUENCIAL_TITULO_PAGAR, RETORNO, DATA_BAIXA, USUARIO_CANCELAMENTO, DATA_CANCELAMENTO) VALUES "
            u"(1, 7, "_s +
            t + u", 'E', TO_DATE('1899-12-30', 'YYYY-MM-DD'), 'ANA', SYSDATE - 2), (2, 7, "_s + t +
            u", 'F', TRUNC(SYSDATE), 'BRUNO', SYSDATE - 1)"_s);
    // Both rows name the same document key and differ in TIPO. The 'P' row of 1500 belongs to the
    // payable title; the 'R' row of 99 has to stay out of the list although its ID_DOCUMENTO
    // matches.
    Executa(u"INSERT INTO KORDA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO, TIPO, "
            u"ID_DOCUMENTO, "
            u"VALOR, USUARIO, DATA_CRIACAO) VALUES (1, 'P', "_s +
            t + u", 1500, 'ANA', SYSDATE), (2, 'R', "_s + t + u", 99, 'ANA', SYSDATE)"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1533"_s);
    QStringList retornos, baixas;
    for (e.Q_HistoricoCancelamentoPagFor.First(); !e.Q_HistoricoCancelamentoPagFor.Eof();
         e.Q_HistoricoCancelamentoPagFor.Next()) {
        retornos << e.Q_HistoricoCancelamentoPagFor.FieldByName(u"RETORNO"_s).AsString();
        baixas << (e.Q_HistoricoCancelamentoPagFor.FieldByName(u"DATA_BAIXA"_s).IsNull() ? u"-"_s
                                                                                         : u"data"_s);
    }
    // The newest cancellation comes first: item 2 of yesterday before item 1 of two days ago. The
    // stored codes F and E come out as words.
    EXPECT_EQ(retornos, (QStringList{u"Finalizado"_s, u"Enviado"_s}));
    // In the same order, item 2 has its date and the day-zero date of item 1 has become null.
    EXPECT_EQ(baixas, (QStringList{u"data"_s, u"-"_s}));
    QStringList aprovacoes;
    for (e.Q_HistoricoAprovacao.First(); !e.Q_HistoricoAprovacao.Eof(); e.Q_HistoricoAprovacao.Next())
        aprovacoes << e.Q_HistoricoAprovacao.FieldByName(u"TIPO"_s).AsString() + u"/"_s +
                          e.Q_HistoricoAprovacao.FieldByName(u"USUARIO"_s).AsString();
    // One query lists the title's creation, its visto and its approval as separate rows in that
    // order, each with the user who did it.
    EXPECT_EQ(aprovacoes, (QStringList{u"Criação/DEMO"_s, u"Visto/KORDA"_s, u"Aprovação/KORDA"_s}));
    EXPECT_TRUE(e.PageControl1->isTabVisible(u"tbsHistoricoAprovacao"_s));
    ASSERT_EQ(e.Q_HistoricoCancelamento.RecordCount(), 1);
    // Only the 'P' row was counted, so the current row is the 1500 one. Comparing the displayed
    // text covers the field's format together with the amount.
    const db::Field& valor = e.Q_HistoricoCancelamento.FieldByName(u"VALOR"_s);
    EXPECT_EQ(ui::displayText(valor, valor.Value()), u"1.500,00"_s);
}

// The edited title stands out in the conversion's lists.
TEST_F(HistoricosTest, ConversaoDestacaOTitulo)
{
    const QString t = ChaveDe("1520/2"), outro = ChaveDe("ALUGUEL-12");
    Executa(u"INSERT INTO KORDA_FIN.CONVERSAO_TITULO_PAGAR (SEQUENCIAL_CONVERSAO, CODIGO_EMPRESA, DATA) "
            u"VALUES (1, 1, TRUNC(SYSDATE))"_s);
    // Two origins, 300 from 1520/2 and 200 from 87990, go into one destination title. The origin
    // list therefore has two rows, while the destination list joins both items into a single row
    // of 300 + 200 = 500.
    Executa(u"INSERT INTO KORDA_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, "
            u"SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (1, "_s +
            t + u", "_s + outro + u", 300), (1, "_s + ChaveDe("87990") + u", "_s + outro + u", 200)"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    ASSERT_EQ(e.Q_ConversaoOrigem.RecordCount(), 2);
    ASSERT_EQ(e.Q_ConversaoDestino.RecordCount(), 1);
    const db::Field& valor = e.Q_ConversaoDestino.FieldByName(u"Valor"_s);
    EXPECT_EQ(ui::displayText(valor, valor.Value()), u"500,00"_s);
    // The styles are asked from the grid's model, so the test does not depend on anything being
    // painted.
    ui::DatasetModel& m = *e.dbg_Origem->model();
    for (int linha = 0; linha < 2; ++linha) {
        // The edited title's row is recognised by its key and not by its position, so the test
        // holds for either order of the two origins. That row has to be bold and navy, the row of
        // 87990 plain and black; only the first column is looked at.
        const bool proprio = m.valueAt(linha, u"Chave"_s).toString() == t;
        const ui::CellStyle estilo = m.cellStyle(linha, 0);
        EXPECT_EQ(estilo.Bold, proprio);
        EXPECT_EQ(estilo.FontColor, proprio ? ui::clNavy : ui::clBlack);
    }
}

// The sales-order panel shows for a title settled by compensation against
// receivables of its own supplier.
TEST_F(HistoricosTest, OrdemVendaDosTitulosCompensados)
{
    const QString t = ChaveDe("1520/2");
    // The rows form a chain: client 101 owns receivable 9901, receipt 9901 settles it, and
    // transaction 77 holds both that receipt and the payable title. The test then changes one end
    // of the chain at a time, first the type of settlement and afterwards the client.
    Executa(
        u"INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (101, 'FORNECEDOR CLIENTE')"_s);
    Executa(u"INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, VALOR) "
            u"VALUES (9901, 101, 100)"_s);
    Executa(u"INSERT INTO KORDA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, "
            u"VALOR_LIQUIDO) VALUES (9901, 9901, 100)"_s);
    Executa(u"INSERT INTO KORDA_FIN.TRANSACAO_TITULO_PAGAR (ID_TRANSACAO, SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_INDICE) "
            u"VALUES (77, "_s +
            t + u", 1)"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.TRANSACAO_RECEBER_PAGAR (ID_TRANSACAO, SEQUENCIAL_TITULO_PAGAR) VALUES (77, "_s +
        t + u")"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO, ID_RECEBIMENTO_FATURA) VALUES (77, 9901)"_s);
    // TIPO starts as 'DN' on purpose: the chain is complete except for the type that counts as
    // compensation, so the first opening must not show the panel.
    Executa(u"INSERT INTO KORDA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES ('CMP', "
            u"'COMPENSAÇÃO', "
            u"'DN')"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO, CODIGO_TIPO_BAIXA) VALUES (77, 'CMP')"_s);
    TF_Titulo_Pagar_Detalhe& antes = Abre(u"1520/2"_s);
    // isHidden tells whether the panel itself was hidden. isVisible would also be false when just
    // a parent, such as the window, is not on screen.
    EXPECT_TRUE(antes.pnlOrdemVenda->isHidden());
    Fecha(antes);
    // Only the type changes between the two openings, so it is the type that brings up the panel,
    // not the mere presence of a transaction.
    Executa(u"UPDATE KORDA_FIN.TIPO_BAIXA SET TIPO = 'CD'"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    EXPECT_FALSE(e.pnlOrdemVenda->isHidden());
    Fecha(e);
    // Moving the receivable to client 201 breaks the match with the title's supplier, and the
    // panel has to disappear although the settlement is still of type 'CD'.
    Executa(u"UPDATE KORDA_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 201"_s);
    EXPECT_TRUE(Abre(u"1520/2"_s).pnlOrdemVenda->isHidden());
}

// A title added from an incoming invoice keeps the due dates the add action
// proposed only when the invoice's orders suggested one; other flags keep them.
TEST_F(HistoricosTest, TituloAdicionadoPelaNota)
{
    // The invoice editor has to be open first, because the flag and the suggestion mark that the
    // cases set live on its Titulos object.
    EditorNotaAberto(rtl::Variant(101), rtl::Variant(), 1000, 1520);
    const struct {
        const char16_t* flag;
        const char16_t* sugerida;
    } casos[] = {
        {u"Adiciona", u""}, {u"Adiciona", u"S"}, {u"AdicionaImpostoRetido", u""}, {u"Modifica", u""}};
    for (const auto& caso : casos) {
        // Flag and mark are joined in the trace, since two cases share the flag Adiciona and
        // differ only in the mark.
        SCOPED_TRACE(
            QString(QString::fromUtf16(caso.flag) + QString::fromUtf16(caso.sugerida)).toStdString());
        // Both values are set before the title is opened, as the due dates are kept or cleared on
        // the way in.
        editorNota->Titulos->flag = QString::fromUtf16(caso.flag);
        editorNota->Titulos->InsereDataVencimentoTitulo = QString::fromUtf16(caso.sugerida);
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
        // The string_view makes this a comparison of characters; comparing two char16_t pointers
        // would compare addresses. The flag is matched as a whole, because AdicionaImpostoRetido
        // begins with the same word and yet must keep its dates.
        const bool limpa = caso.flag == std::u16string_view(u"Adiciona") && caso.sugerida[0] == u'\0';
        EXPECT_EQ(F("DATA_VENCIMENTO_ORIGINAL").IsNull(), limpa);
        EXPECT_EQ(F("DATA_VENCIMENTO").IsNull(), limpa);
        EXPECT_EQ(F("RAZAO_SOCIAL_LOCAL").AsString(), F("RAZAO_SOCIAL_EMPRESA").AsString());
        // Cancel throws away the pending edit, cleared dates included, so the next case starts
        // again from the stored title.
        Q().Cancel();
        Fecha(e);
    }
}

// Billing method C: a title brought from the former system keeps its
// collecting company and supplier open; another one only while its due date
// is more than a day away or it is still pending approval.
TEST_F(HistoricosTest, LocalDeCobrancaNoMetodoC)
{
    // The first case shows that another method locks both even 15 days ahead. Under METODO_C an
    // approved title is open at 15 days, shut at 0 days, and open again at 0 days once
    // SITUACAO_APROVACAO is 'N'. The imported title, known by its record number, has both open
    // although it is approved and due today; only there does the supplier open.
    const struct {
        const char* caso;
        const char* metodo;
        const char* recno;
        int dias;
        const char* aprovacao;
        bool local, fornecedor;
    } casos[] = {{"outro método", "METODO_A", "NULL", 15, "N", false, false},
                 {"vence adiante", "METODO_C", "NULL", 15, "A", true, false},
                 {"vence hoje", "METODO_C", "NULL", 0, "A", false, false},
                 {"vence hoje pendente", "METODO_C", "NULL", 0, "N", true, false},
                 {"importado", "METODO_C", "4471", 0, "A", true, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Executa(u"UPDATE KORDA.CONFIG_KORDA SET CALCULO_FATURAMENTO = '"_s + QString::fromUtf8(caso.metodo) +
                u"'"_s);
        // recno holds a piece of SQL rather than a value to quote, so that NULL goes in as the
        // keyword and 4471 as a number.
        Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET NUMERO_RECNO_DATAFLEX = "_s +
                QString::fromUtf8(caso.recno) + u", DATA_VENCIMENTO_ORIGINAL = TRUNC(SYSDATE) + "_s +
                QString::number(caso.dias) + u", SITUACAO_APROVACAO = '"_s +
                QString::fromUtf8(caso.aprovacao) + u"' WHERE NUMERO_TITULO = 'ALUGUEL-12'"_s);
        TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s, false);
        EXPECT_EQ(e.DBEdit13->isEnabled(), caso.local);
        // The box and its lookup button have to agree, or the collecting company could still be
        // changed through one of them while the other is locked.
        EXPECT_EQ(e.B_Local->isEnabled(), caso.local);
        EXPECT_EQ(e.DBEdit2->isEnabled(), caso.fornecedor);
        Fecha(e);
    }
}

// With the unified chart the cost page offers apportionment tables and its
// third column names the ledger account.
TEST_F(HistoricosTest, PlanoDeContasUnificado)
{
    // Both settings are tried one after the other, and the 0 pass coming second also shows that
    // nothing of the unified layout remains.
    for (const int unificado : {1, 0}) {
        SCOPED_TRACE(unificado);
        Executa(u"UPDATE KORDA.CONFIG_KORDA SET PLANO_CONTAS_UNIFICADO = "_s + QString::number(unificado));
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
        EXPECT_EQ(e.Panel12->isHidden(), unificado == 0);
        // Columns counts from zero, so index 2 is the third column.
        EXPECT_EQ(e.DBGrid2->Columns(2).Caption, unificado ? u"Conta Contábil"_s : u"Empenho"_s);
        Fecha(e);
    }
}

// An apportionment table splits what is left of the title over its shares,
// the last share taking the rounding; refusing the question writes nothing.
TEST_F(HistoricosTest, TabelaDeRateio)
{
    Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (9901, 'PESSOAL', 1), "
            u"(9902, 'MANUTENÇÃO', 1)"_s);
    Executa(
        u"INSERT INTO KORDA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (5, 'ADMINISTRATIVO')"_s);
    // The shares add up to 100 %, but neither gives whole cents of 500: 33.3333 % is 166.6665,
    // written as 166.67, and the last share takes the rest, 500 - 166.67 = 333.33, so the rows add
    // up to the title again. One item has cost object 11 and the other none, to see both carried
    // over.
    Executa(
        u"INSERT INTO KORDA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, "
        u"CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (1, 5, 9901, 11, 33.3333), (2, 5, 9902, NULL, 66.6667)"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    e.Edit2->setText(u"5"_s);
    // Setting the text from code does not move the focus, so the exit handler that looks up table
    // 5 is called by hand.
    e.Edit2Exit();
    EXPECT_EQ(e.lblTabelaRateio->text(), u"ADMINISTRATIVO"_s);
    // Folds the title's cost rows into one line, each as commitment:object:amount and sorted by
    // commitment in the inner query. NVL puts a dash where there is no cost object, so that every
    // row keeps its three parts.
    const QString linhas =
        u"SELECT GROUP_CONCAT(CODIGO_EMPENHO || ':' || NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') || ':' "
        u"|| TO_CHAR(VALOR, 'FM990.00'), ' ') FROM (SELECT * FROM KORDA_FIN.CUSTO_TITULO_PAGAR "
        u"WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
        ChaveDe("ALUGUEL-12") + u" ORDER BY CODIGO_EMPENHO)"_s;
    const QString pergunta = u"Deseja incluir a Distribuição Financeira com base na Tabela ADMINISTRATIVO?"_s;
    {
        // The block ends this script, with its refused question, before the second script is set
        // up for the same button.
        ui::testing::DialogScript script;
        script.expect(pergunta).ofType(ui::mtConfirmation).answer(ui::mrNo);
        e.SpeedButton5->click();
        EXPECT_EQ(script.pending(), 0u);
    }
    // An aggregate over no rows gives NULL, so a null value here means that the refused question
    // wrote nothing.
    EXPECT_TRUE(Valor(linhas).isNull());
    ui::testing::DialogScript script;
    script.expect(pergunta).answer(ui::mrYes);
    e.SpeedButton5->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(linhas).toString(), u"9901:11:166.67 9902:-:333.33"_s);
    // The editor's own query has to hold the new rows too, without the title being opened again.
    EXPECT_EQ(e.Q_Custo_Titulo_Pagar.RecordCount(), 2);
}

// The enrolment, payee and sales-order lookups.
TEST_F(HistoricosTest, PesquisasDoCabecalho)
{
    // The company is reached from the enrolment through its grade and course: enrolment 77 leads
    // to company 1 and 78 to company 2. The lookup below may therefore offer BEATRIZ alone.
    Executa(u"INSERT INTO KORDA_ACAD.CURSO (ID_CURSO, CODIGO_EMPRESA) VALUES (1, 1), (2, 2)"_s);
    Executa(u"INSERT INTO KORDA_ACAD.SERIE (ID_SERIE, ID_CURSO) VALUES (1, 1), (2, 2)"_s);
    Executa(u"INSERT INTO KORDA_ACAD.PESSOA (ID_PESSOA, NOME) VALUES (1, 'BEATRIZ'), (2, 'ANTONIO')"_s);
    Executa(
        u"INSERT INTO KORDA_ACAD.MATRICULA (ID_MATRICULA, ID_SERIE, ID_PESSOA_MATRICULADA, ANO, SITUACAO) "
        u"VALUES (77, 1, 1, 2026, 'A'), (78, 2, 2, 2026, 'A')"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    {
        ui::testing::DialogScript script;
        QStringList alunos;
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
            for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
                alunos << f.Query.FieldByName(u"Aluno"_s).AsString();
            // Reading the names has run the cursor to the end, so it goes back to the first row
            // before OK takes the current one.
            f.Query.First();
            f.B_OK->click();
            return ui::mrNone;
        });
        e.b_Matricula->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(alunos, QStringList{u"BEATRIZ"_s});
        // The key of the chosen enrolment lands in DOCUMENTO as text.
        EXPECT_EQ(F("DOCUMENTO").AsString(), u"77"_s);
    }
    {
        Executa(
            u"INSERT INTO KORDA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (9901, 'EXPORTAÇÃO 12')"_s);
        ui::testing::DialogScript script;
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
            // The order is searched by the second column of the lookup, whatever its name is, so
            // the test does not depend on how that column is titled.
            EXPECT_TRUE(f.Query.Locate(f.Query.Fields(1).FieldName(), {rtl::Variant(9901)}));
            f.B_OK->click();
            return ui::mrNone;
        });
        e.btnOrdemVenda->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(F("ID_ORDEM_VENDA").AsInteger(), 9901);
        EXPECT_EQ(e.lblOrdemVenda->text(), u"EXPORTAÇÃO 12"_s);
    }
    // Without a supplier the payee lookup must stop with an error message. The script expects no
    // search window, and the payee stays null.
    F("CODIGO_FORNECEDOR").Clear();
    ui::testing::DialogScript script;
    script.expect(u"Informe o Fornecedor!"_s).ofType(ui::mtError);
    e.btnFavorecido->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(F("CODIGO_FAVORECIDO").IsNull());
}

// A new distribution row is checked, in order, for the user's commitment and
// cost object, the company's registered pair, and the commitment's minimum
// term; the row that passes them all is stored.
TEST_F(HistoricosTest, VerificacoesDaLinhaDeDistribuicao)
{
    Executa(
        u"INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'DESPESAS', 'D')"_s);
    Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ID_GRUPO_EMPENHO, ATIVO) VALUES "
            u"(7, 'ALUGUEIS', 1, 1), (9, 'INATIVO', 1, 0), (5, 'OUTROS', 1, 1)"_s);
    // Commitment 7 is registered for company 1 with objects 11 and 12. Commitment 9 has object 11
    // but is inactive, and 5 is registered for company 2 only.
    Executa(
        u"INSERT INTO KORDA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
        u"(7, 11, 1), (9, 11, 1), (7, 12, 1), (5, 11, 2)"_s);
    // Employee 1 is granted object 11 and not 12, so 7 with 12 is a registered pair that the user
    // still may not choose.
    Executa(
        u"INSERT INTO KORDA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (11, 1)"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, DIAS_MINIMO_VENCIMENTO) "
        u"SELECT ID_PARAMETRO, 7, 90 FROM KORDA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"_s);
    Executa(u"UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_INCLUIR_DISTRIB_FIN = 1"_s);
    // Cases two and four try the same pair, 7 with 12, and get a different message under each
    // billing method. The last two use the valid pair 7 with 11: first the 90-day minimum stops
    // it, then it is stored, because antes adds a release for this title number, supplier and due
    // date, 15 days from now.
    const struct {
        const char* metodo;
        int empenho, objeto;
        const char16_t* mensagem;
        ui::MsgDlgType tipo;
        const char* antes;
    } casos[] = {
        {"METODO_A", 5, 0, u"Empenho Inexistente ou não permitido para o usuário!", ui::mtWarning, nullptr},
        {"METODO_A", 7, 12, u"Objeto Custo Inexistente ou não permitido para o usuário!", ui::mtWarning,
         nullptr},
        {"METODO_A", 9, 11, u"Empenho não cadastrado ou não permitido para o objeto de custo!", ui::mtWarning,
         nullptr},
        {"METODO_C", 7, 12, u"Objeto Custo não cadastrado ou não permitido para o usuário!", ui::mtWarning,
         nullptr},
        {"METODO_A", 7, 11, u"O prazo de vencimento deve ser maior que 90 dias!", ui::mtInformation, nullptr},
        {"METODO_A", 7, 11, nullptr, ui::mtInformation,
         "INSERT INTO KORDA_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
         "NUMERO_TITULO, "
         "USUARIO_LIBERADO, DATA_VENCIMENTO) VALUES (1, 102, 'ALUGUEL-12', 'DEMO', TRUNC(SYSDATE) + 15)"},
    };
    TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
    ui::testing::DialogScript script;
    // The whole table runs within one opening of the cost window. A refused save leaves the new
    // row in editing, so each case simply overwrites the amount, commitment and object of that
    // same row.
    script.expectForm<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        db::Query& c = e.Q_Custo_Titulo_Pagar;
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::to_string(caso.empenho) + "/" + std::to_string(caso.objeto) + " " +
                         caso.metodo);
            // The method changes while the window is open, so the checks have to work with the
            // setting in force at the time of the save.
            Executa(u"UPDATE KORDA.CONFIG_KORDA SET CALCULO_FATURAMENTO = '"_s +
                    QString::fromUtf8(caso.metodo) + u"'"_s);
            if (caso.antes)
                Executa(QString::fromUtf8(caso.antes));
            c.FieldByName(u"VALOR"_s).SetAsFloat(500);
            c.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(caso.empenho);
            // Zero in the table means no cost object. The field is cleared rather than skipped, so
            // that an object from an earlier case can never remain in the row.
            if (caso.objeto)
                c.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).SetAsInteger(caso.objeto);
            else
                c.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Clear();
            if (!caso.mensagem) {
                f.B_GravaClick(f.B_Grava);
                continue;
            }
            // The message is expected before the save, because it comes up inside the call.
            script.expect(QString::fromUtf16(caso.mensagem)).ofType(caso.tipo);
            // The handler is called directly and not through a click, so that the abort which ends
            // a refused save reaches the test.
            EXPECT_THROW(f.B_GravaClick(f.B_Grava), rtl::AbortException);
            // The count runs over the whole table, so this test needs it to be without cost rows
            // from the start.
            EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.CUSTO_TITULO_PAGAR"_s).toInt(), 0);
        }
        return ui::mrOk;
    });
    e.b_adicionaClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(u"SELECT CODIGO_EMPENHO || '|' || CODIGO_OBJETO_CUSTO || '|' || VALOR FROM "
                    u"KORDA_FIN.CUSTO_TITULO_PAGAR"_s)
                  .toString(),
              u"7|11|500"_s);
}

// The due dates of the invoice a title pays: its instalments in date order
// with what is open and paid on each.
TEST_F(HistoricosTest, VencimentosDaNota)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1490"_s);
    // The due dates shown belong to the title's incoming invoice, so there must be one before the
    // button is pressed.
    ASSERT_FALSE(e.Q_NotaEntrada.IsEmpty());
    ui::testing::DialogScript script;
    QStringList linhas;
    // Each instalment becomes origin|title|open|settled, with the amounts as displayed. Title 1490
    // is settled, so its row has 0,00 open and the whole 15.999,90 paid.
    script.expectForm<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(
        [&](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& f) {
            db::Query& q = f.Q_VencimentosNotaEntrada;
            for (q.First(); !q.Eof(); q.Next())
                linhas << QStringList{q.FieldByName(u"ORIGEM"_s).AsString(),
                                      q.FieldByName(u"NUMERO_TITULO"_s).AsString(),
                                      ui::displayText(q.FieldByName(u"VALOR_ABERTO"_s),
                                                      q.FieldByName(u"VALOR_ABERTO"_s).Value()),
                                      ui::displayText(q.FieldByName(u"VALOR_LIQUIDADO"_s),
                                                      q.FieldByName(u"VALOR_LIQUIDADO"_s).Value())}
                              .join(u'|');
            return ui::mrOk;
        });
    e.SpeedButton6->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(linhas, QStringList{u"Notas de Entradas|1490|0,00|15.999,90"_s});
}

} // namespace
