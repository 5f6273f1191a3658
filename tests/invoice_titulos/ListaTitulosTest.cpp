#include "TitulosFixture.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/invoice_editor/U_Nota_Entrada_Compensacao.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataGrid.h"

#include <QAction>

// The financial tab shows once the payables are built; the list holds the
// invoice's own titles at their value and the advance at its applied amount,
// by due date, and the footer sums what the list shows.
TEST_F(TitulosTest, ListaMostraTitulosEValorAplicadoDoAdiantamento)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetCusto"_s));
        EXPECT_TRUE(f.pgcTitulos->isTabVisible(u"tbsTituloPagar"_s));
        EXPECT_TRUE(ui::isShown(f.pgcTitulos));
        NaAba(f);
        EXPECT_EQ(Numeros(f),
                  (QStringList{u"ADT-0042=1.200,00"_s, u"88231/1=960,00"_s, u"88231/2=960,00"_s}));
        EXPECT_EQ(T(f).view_Titulo_Pagar->footerText(5), u"3.120,00"_s);
        EXPECT_EQ(f.Q_Titulo_Pagar.FieldByName(u"CIFRA"_s).AsString(), u"R$"_s);
        EXPECT_TRUE(BotaoVisivel(T(f).b_add_vencimento));
        EXPECT_TRUE(T(f).Adiciona2->isVisible());
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

// The buttons by the current row and the category: a tax title can be
// changed, not deleted; with the ICMS credit of fixed assets neither; a
// contract-expense invoice only changes its instalment; a category that
// admits no payables leaves nothing.
TEST_F(TitulosTest, BotoesPelaLinhaEPelaCategoria)
{
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 77 WHERE NUMERO_TITULO = "
            "'88231/1'");
    struct Caso {
        const char* nome;
        const char* categoria;
        const char* titulo;
        const char* botoes;
    } casos[] = {
        {"own title", "", "88231/2", "011"},
        {"tax title", "", "88231/1", "010"},
        {"fixed-asset credit", "CREDITO_ICMS_ATIVO_PERMANENTE = 1", "88231/2", "000"},
        {"contract expense", "CONTRATO_DESPESA = 1", "88231/2", "010"},
        {"no payables", "OBRIGATORIO_TITULO_PAGAR = 2", "88231/2", "000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET CREDITO_ICMS_ATIVO_PERMANENTE = 0, "
                "CONTRATO_DESPESA = 0, OBRIGATORIO_TITULO_PAGAR = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        if (*c.categoria)
            banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET "_s +
                           QString::fromUtf8(c.categoria) + u" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"_s);
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            NaAba(f, c.titulo);
            T(f).controlaBotoesTitulosPagar();
            // The add button is hidden: only modify and delete are compared.
            EXPECT_EQ(Botoes(f).mid(1), QString::fromUtf8(c.botoes).mid(1));
            f.B_Sair->click();
        });
    }
}

// An empty list leaves modify and delete off.
TEST_F(TitulosTest, ListaVaziaSemModificarNemExcluir)
{
    SemTitulos();
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f);
        EXPECT_TRUE(f.Q_Titulo_Pagar.IsEmpty());
        EXPECT_FALSE(T(f).b_modifica_vencimento->isEnabled());
        EXPECT_FALSE(T(f).b_exclui_vencimento->isEnabled());
        f.B_Sair->click();
    });
}

// Deleting the advance only unlinks it, after the user's yes: the title
// stays without the invoice and its applied amount goes.
TEST_F(TitulosTest, ExcluirAdiantamentoDesvinculaAposConfirmar)
{
    const double adiantamento = Chave("ADT-0042");
    const QString pergunta = u"Deseja DESVINCULAR o título de adiantamento da Nota?"_s;
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            NaAba(f, "ADT-0042");
            script.expect(pergunta).ofType(ui::mtConfirmation).answer(sim ? ui::mrYes : ui::mrNo);
            T(f).b_exclui_vencimento->click();
            EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), sim ? 2 : 3);
            EXPECT_TRUE(T(f).b_exclui_vencimento->isEnabled());
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(
            Valor(u"SELECT COUNT(*) FROM KORDA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
                  QString::number(adiantamento))
                .toInt(),
            sim ? 0 : 1);
        EXPECT_EQ(Valor(u"SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_FIN.TITULO_PAGAR "
                        u"WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
                        QString::number(adiantamento))
                      .isNull(),
                  sim);
    }
    EXPECT_EQ(Valor(u"SELECT VALOR FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'ADT-0042'"_s).toFloat(),
              5000.0);
}

// A contract title applied to the invoice is unlinked without a question.
TEST_F(TitulosTest, ExcluirTituloDeContratoDesvinculaSemPerguntar)
{
    const double contrato = Chave("CT701/1");
    banco->Execute(
        u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 2 WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
        QString::number(contrato));
    banco->Execute(
        u"INSERT INTO KORDA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
        u"VALOR_PAGO, CODIGO_FORNECEDOR) VALUES (2, "_s +
        QString::number(contrato) + u", 1500, 102)"_s);
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f, "CT701/1");
        T(f).b_exclui_vencimento->click();
        EXPECT_EQ(Numeros(f),
                  (QStringList{u"ADT-0042=1.200,00"_s, u"88231/1=960,00"_s, u"88231/2=960,00"_s}));
        f.B_Sair->click();
    });
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(Valor(u"SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = "
                      u"'CT701/1'"_s)
                    .isNull());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 "
                    "AND VALOR_PAGO = 1500")
                  .toInt(),
              0);
}

// An own title is deleted through the title form's delete, after its
// question; the tax titles' dates follow the titles left.
TEST_F(TitulosTest, ExcluirTituloProprioPelaPerguntaDoFormulario)
{
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 77, DATA_VENCIMENTO = "
            "DATA_VENCIMENTO + 100 WHERE NUMERO_TITULO = '88231/2'");
    banco->Execute(u"INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
                   u"ORIGEM, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
                   u"SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, USUARIO_CRIACAO, CODIGO_FORNECEDOR) "
                   u"SELECT 900, 2, 'M', '88231/3', 50, DATA_VENCIMENTO + 5, 1, 1, 1, 1, 'DEMO', 102 "
                   u"FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '88231/1'"_s);
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            NaAba(f, "88231/1");
            script.expect(u"Deseja excluir registro?"_s).answer(sim ? ui::mrYes : ui::mrNo);
            T(f).b_exclui_vencimento->click();
            EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), sim ? 3 : 4);
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(
            Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '88231/1'").toInt(),
            sim ? 0 : 1);
    }
    EXPECT_EQ(
        Valor("SELECT T.DATA_VENCIMENTO - O.DATA_VENCIMENTO FROM KORDA_FIN.TITULO_PAGAR T, "
              "KORDA_FIN.TITULO_PAGAR O WHERE T.NUMERO_TITULO = '88231/2' AND O.NUMERO_TITULO = '88231/3'")
            .toFloat(),
        0.0);
}

// A title the user's title list does not show can be neither changed nor
// deleted from the invoice.
TEST_F(TitulosTest, TituloQueOUsuarioNaoVeNaoMudaNemSai)
{
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET USUARIO_CRIACAO = 'KORDA' WHERE NUMERO_TITULO = '88231/2'");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f, "88231/2");
        script.expect(u"Usuário não possui direitos para alterar este vencimento !"_s)
            .ofType(ui::mtInformation);
        T(f).b_modifica_vencimento->click();
        ASSERT_TRUE(f.Q_Titulo_Pagar.Locate(u"NUMERO_TITULO"_s, {rtl::Variant(u"88231/2"_s)}));
        script.expect(u"Usuário não possui direitos para excluir este vencimento !"_s)
            .ofType(ui::mtInformation);
        T(f).b_exclui_vencimento->click();
        EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), 3);
        EXPECT_EQ(F_Titulo_Pagar, nullptr);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '88231/2'").toInt(),
              1);
}

// "Modificar" opens the title form on the title for change, without its
// "new" and with the origin locked; what the user stores is written.
TEST_F(TitulosTest, ModificarAbreOFormularioDoTitulo)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f, "88231/1");
        script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(F_Titulo_Pagar_Detalhe, &d);
            EXPECT_EQ(d.MainTable->FieldByName(u"NUMERO_TITULO"_s).AsString(), u"88231/1"_s);
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            EXPECT_FALSE(BotaoVisivel(d.B_Novo));
            EXPECT_FALSE(d.Novo1->isVisible());
            EXPECT_TRUE(d.RG_Origem->dataLink().ReadOnly);
            EXPECT_FALSE(d.v_nota_entrada_fechado);
            d.MainTable->FieldByName(u"OBSERVACAO"_s).SetAsString(u"PELA NOTA"_s);
            d.B_GravaClick(d.B_Grava);
            return ui::mrOk;
        });
        T(f).b_modifica_vencimento->click();
        EXPECT_EQ(T(f).flag, u"Modifica"_s);
        EXPECT_EQ(F_Titulo_Pagar, nullptr);
        EXPECT_EQ(f.MainTable, &dados->Q_Nota_Entrada);
        EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), 3);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Valor("SELECT OBSERVACAO FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '88231/1'").toString(),
        u"PELA NOTA"_s);
}

// The grid's double click and the menu's "Modifica" press the modify button
// only while it is enabled.
TEST_F(TitulosTest, MenuEDuploCliqueSoComBotaoHabilitado)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f, "88231/1");
        script.expectForm<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe&) { return ui::mrCancel; });
        T(f).Modifica2->trigger();
        EXPECT_EQ(script.pending(), 0u);
        T(f).b_modifica_vencimento->setEnabled(false);
        T(f).view_Titulo_PagarDblClick();
        T(f).Modifica2->trigger();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.forms().size(), 2u); // the editor and one title form
}

// The workspace lists the number and value of the invoice's contract
// instalment.
TEST_F(TitulosTest, ListaDaAreaDeTrabalhoTrazOTituloVinculado)
{
    banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TITULO_PAGAR = "_s +
                   QString::number(Chave("CT701/2")) + u" WHERE SEQUENCIAL_NOTA_ENTRADA = 3"_s);
    dados->Q_Nota_Entrada.Close();
    dados->Q_Nota_Entrada.Open();
    ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(3)}));
    EXPECT_EQ(F("NUMERO_TITULO").AsString(), u"CT701/2"_s);
    EXPECT_EQ(F("VALOR_TITULO").AsFloat(), 1500.0);
    ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(2)}));
    EXPECT_TRUE(F("NUMERO_TITULO").IsNull());
    EXPECT_TRUE(F("VALOR_TITULO").IsNull());
}

// A row inserted into the list takes the invoice's defaults; before it is
// posted a company the user may not use is cleared.
TEST_F(TitulosTest, LinhaInseridaRecebeOsPadroesDaNota)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f);
        db::Query& q = f.Q_Titulo_Pagar;
        q.Insert();
        const auto c = [&q](const char* nome) { return q.FieldByName(QString::fromUtf8(nome)).AsString(); };
        EXPECT_GT(q.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).AsFloat(), 0.0);
        EXPECT_EQ(c("SEQUENCIAL_NOTA_ENTRADA"), u"2"_s);
        EXPECT_EQ(c("CODIGO_FORNECEDOR"), u"102"_s);
        EXPECT_EQ(c("NUMERO_TITULO"), u"88231"_s);
        EXPECT_EQ(c("NUMERO_TITULO_BANCO"), u"88231"_s);
        EXPECT_EQ(c("ORIGEM"), u"M"_s);
        EXPECT_EQ(c("CODIGO_INDICE"), u"1"_s);
        EXPECT_EQ(c("SEQUENCIAL_ESPECIE_TITULO"), u"1"_s);
        EXPECT_EQ(q.FieldByName(u"VALOR"_s).AsFloat(), F("VALOR_TOTAL").AsFloat());
        EXPECT_EQ(q.FieldByName(u"DATA_EMISSAO"_s).AsDateTime(), F("DATA_ENTRADA").AsDateTime());
        q.FieldByName(u"CODIGO_EMPRESA"_s).SetAsInteger(9);
        q.Post();
        EXPECT_TRUE(q.FieldByName(u"CODIGO_EMPRESA"_s).IsNull());
        q.CancelUpdates();
        f.B_Sair->click();
    });
}

namespace {

// Compensation on for company 1 and one receivable of supplier 102's client
// record, to be set against an invoice.
void ListaCompensacaoLigada(db::Database& banco)
{
    banco.Execute(
        u"UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_COMPENSACAO_FINANCEIRA = 1 WHERE CODIGO_EMPRESA = 1"_s);
    banco.Execute(
        u"INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
        u"CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES "
        u"(8001, 'R-1', 102, 1, 1, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + 5, 300)"_s);
}

} // namespace

// After a payable leaves the invoice, the compensated receivables' tab
// shows what is stored, not what it showed before.
TEST_F(TitulosTest, ExcluirTituloReabreOsTitulosCompensados)
{
    ListaCompensacaoLigada(*banco);
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f, "ADT-0042");
        ASSERT_TRUE(f.pgcTitulos->isTabVisible(u"tbsTituloReceber"_s));
        EXPECT_EQ(f.Compensacao->Q_Titulo_Compensacao.RecordCount(), 0);
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA_COMPENSACAO (SEQUENCIAL_NOTA_ENTRADA, "
                "SEQUENCIAL_TITULO_RECEBER) VALUES (2, 8001)");
        script.expect(u"Deseja DESVINCULAR o título de adiantamento da Nota?"_s).answer(ui::mrYes);
        T(f).b_exclui_vencimento->click();
        EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), 2);
        EXPECT_EQ(f.Compensacao->Q_Titulo_Compensacao.RecordCount(), 1);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Reopening a closed invoice on its financial tab reads the compensated
// receivables again with the payables.
TEST_F(TitulosTest, ReabrirNotaNaAbaFinanceiraReabreOsCompensados)
{
    ListaCompensacaoLigada(*banco);
    ui::testing::DialogScript script;
    Altera(7, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f);
        ASSERT_TRUE(f.pgcTitulos->isTabVisible(u"tbsTituloReceber"_s));
        ASSERT_EQ(f.b_conferir_nota->text(), u"&Reabrir Nota"_s);
        EXPECT_EQ(f.Compensacao->Q_Titulo_Compensacao.RecordCount(), 0);
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA_COMPENSACAO (SEQUENCIAL_NOTA_ENTRADA, "
                "SEQUENCIAL_TITULO_RECEBER) VALUES (7, 8001)");
        f.b_conferir_nota->click();
        EXPECT_EQ(F("SITUACAO").AsString(), u"A"_s);
        EXPECT_EQ(f.Compensacao->Q_Titulo_Compensacao.RecordCount(), 1);
        dados->Q_Nota_Entrada.Cancel();
        f.B_Sair->click();
    });
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}
