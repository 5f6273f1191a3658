#include "EditorFixture.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A button's own enabled flag (the editor's screen state may disable its parents).
bool Ligado(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

// Invoice 2 of the demo (company 1, situation A, entered 5 days ago) under a
// distribution in force for 30 days, in commitment mode; commitments 10
// (group 'D', with its company account for cost object 1) and 12 (group
// 'P'); the chart of accounts 310 > 31010 (cost object required, only
// object 1), 31020 (objects 1 and 2) and 4101 (no cost object), each also a
// commitment of group 'D' for the unified mode; the demo user may change
// distributions and owns cost objects 1 and 2.
class CustoTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Executa("UPDATE KORDA.CONFIG_KORDA SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 30, "
                "PLANO_CONTAS_UNIFICADO = 0, APROVACAO_PAGAMENTO = 0");
        Executa("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                "PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO) VALUES (1, 'DEMO', 'DEMO', 1, 1)");
        Executa("INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES "
                "(1, 'DESPESAS', 'D'), (2, 'PROVISOES', 'P')");
        Executa("INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                "ID_GRUPO_EMPENHO) VALUES (10, 'MANUTENCAO PREDIAL', 1, 1, 1), (12, 'PROVISAO DE FERIAS', 1, "
                "1, 2), "
                "(31010, 'MATERIAL DE EXPEDIENTE', 1, 1, 1), (31020, 'BRINDES', 1, 1, 1), "
                "(4101, 'SERVICOS DE TERCEIROS', 1, 1, 1)");
        Executa("INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
                "(1, 'ADMINISTRACAO', 1), (2, 'PRODUCAO', 1), (3, 'FILIAL ENCERRADA', 0)");
        Executa("INSERT INTO KORDA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) "
                "VALUES (1, 1), (2, 1)");
        Executa(
            "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
            "DESCRICAO, POSSUI_CENTRO_CUSTO, ATIVA) VALUES (1, 1, 310, NULL, 'DESPESAS ADMINISTRATIVAS', 0, "
            "1), "
            "(2, 1, 31010, 310, 'MATERIAL DE EXPEDIENTE', 1, 1), (3, 1, 31020, 310, 'BRINDES', 1, 1), "
            "(4, 1, 4101, NULL, 'SERVICOS DE TERCEIROS', 0, 1)");
        Executa(
            "INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
            "VALUES (2, 1), (3, 1), (3, 2)");
        Executa("INSERT INTO KORDA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA, "
                "CODIGO_CONTA_CONTABIL) VALUES (10, 1, 1, 2)");
        Executa(
            "INSERT INTO KORDA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'ADM E PRODUCAO')");
        Executa("INSERT INTO KORDA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, "
                "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, PERCENTUAL) VALUES "
                "(1, 7, 10, 1, 2, 70), (2, 7, 10, 2, 2, 30)");
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 1000, TOTAL_PRODUTOS = 1000 WHERE "
                "SEQUENCIAL_NOTA_ENTRADA = 2");
    }

    void Linha(int id, int empenho, const char* objeto, const char* conta, double valor, const char* origem)
    {
        banco->Execute(
            u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
            u"CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) VALUES ("_s +
            QString::number(id) + u", 2, "_s + QString::number(empenho) + u", "_s +
            QString::fromUtf8(objeto) + u", "_s + QString::fromUtf8(conta) + u", "_s +
            QString::number(valor) + u", '"_s + QString::fromUtf8(origem) + u"')"_s);
    }

    // Altera over the invoice list read again (the rows changed above).
    void Edita(int sequencial, ui::testing::DialogScript& script,
               std::function<void(TF_Nota_Entrada_Detalhe_Novo&)> acao)
    {
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        Altera(sequencial, script, std::move(acao));
    }

    // The financial tab of the shown invoice.
    static TNota_Entrada_Custo& AbreFinanceiro(TF_Nota_Entrada_Detalhe_Novo& f)
    {
        f.PageControl1->setActivePage(f.TabSheetCusto);
        f.PageControl1Change(f.PageControl1);
        return *f.Custo;
    }

    static double Total(TNota_Entrada_Custo& c, const char* campo)
    {
        return c.Q_Total_Custo.FieldByName(QString::fromUtf8(campo)).AsFloat();
    }

    QString Linhas()
    {
        return Valor(
                   "SELECT LISTAGG(CODIGO_EMPENHO || '/' || NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') || '/' || "
                   "NVL(TO_CHAR(CODIGO_CONTA_CONTABIL), '-') || '/' || TO_CHAR(VALOR) || '/' || ORIGEM, ',') "
                   "WITHIN GROUP (ORDER BY ID_NOTA_ENTRADA_CUSTO) FROM KORDA_MAT.NOTA_ENTRADA_CUSTO "
                   "WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toString();
    }
};

// The group shows on the financial page while the distribution is in force
// for the invoice, and the show reads the invoice's reference kind.
TEST_F(CustoTest, GrupoNaPaginaFinanceiraEReferenciaLidaNaAbertura)
{
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
        "TIPO, NOTA_ENTRADA_RELACIONADA) VALUES (1, 2, 'E', 1)");
    struct Caso {
        const char* nome;
        const char* inicio;
        bool grupo;
    } casos[] = {{"em vigor", "TRUNC(SYSDATE) - 30", true},
                 {"no dia da entrada", "TRUNC(SYSDATE) - 5", true},
                 {"depois da entrada", "TRUNC(SYSDATE) - 4", false},
                 {"sem data", "NULL", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        banco->Execute(u"UPDATE KORDA.CONFIG_KORDA SET DATA_SISTEMA_CUSTO_NE = "_s +
                       QString::fromUtf8(c.inicio));
        ui::testing::DialogScript script;
        Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetCusto"_s));
            EXPECT_EQ(ui::isShown(f.Custo->GrCusto), c.grupo);
            EXPECT_EQ(f.Custo->GrCusto->parentWidget(), f.TabSheetCusto);
            EXPECT_TRUE(f.Custo->Q_VerificaNotasReferenciadas.Active());
            EXPECT_EQ(f.Custo->Referenciada(), 1);
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// Total 1000 with 600 distributed: 400 to distribute, proposed by the new
// row and stored by the form's save; with nothing left, the add is refused.
TEST_F(CustoTest, NovaLinhaPropoeOSaldoEDistribuicaoCompletaRecusaOutra)
{
    Linha(1, 10, "1", "2", 600, "M");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        EXPECT_DOUBLE_EQ(Total(custo, "VALOR_DISTRIBUIDO"), 600);
        EXPECT_DOUBLE_EQ(Total(custo, "A_DISTRIBUIR"), 400);
        EXPECT_EQ(custo.DBEditADistribuir->text(), u"400,00"_s);
        script.expectForm<TF_Nota_Entrada_Detalhe_Custo_Novo>([&](TF_Nota_Entrada_Detalhe_Custo_Novo& form) {
            db::Query& q = custo.Q_DistribuicaoCusto;
            EXPECT_DOUBLE_EQ(q.FieldByName(u"VALOR"_s).AsFloat(), 400);
            EXPECT_EQ(q.FieldByName(u"ORIGEM"_s).AsString(), u"M"_s);
            EXPECT_FALSE(form.Panel1->isHidden()) << "commitment mode shows the account";
            EXPECT_EQ(form.lblEmpenho->text(), u"Empenho"_s);
            q.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(10);
            q.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).SetAsInteger(2);
            q.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).SetAsInteger(1);
            form.B_GravaClick(form.B_Grava);
            return ui::mrNone;
        });
        custo.b_AdicionaCusto->click();
        EXPECT_DOUBLE_EQ(Total(custo, "A_DISTRIBUIR"), 0);
        EXPECT_EQ(custo.Q_DistribuicaoCusto.RecordCount(), 2);

        script.expect(u"Não há mais Saldo a ser Distribuído!!!"_s).ofType(ui::mtWarning);
        custo.b_AdicionaCusto->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), u"10/1/2/600/M,10/1/-/400/M"_s);
}

// An invoice of total 0 without rows may get one (proposing 0); under an
// ICMS-transfer category the target is the credited ICMS of the lines of
// taxation other than 2.
TEST_F(CustoTest, TotalZeroPermiteIncluirETransferenciaIcmsUsaOCreditado)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 0, TOTAL_PRODUTOS = 0 WHERE "
            "SEQUENCIAL_NOTA_ENTRADA = 2");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        EXPECT_DOUBLE_EQ(Total(custo, "A_DISTRIBUIR"), 0);
        script.expectForm<TF_Nota_Entrada_Detalhe_Custo_Novo>([&](TF_Nota_Entrada_Detalhe_Custo_Novo&) {
            EXPECT_DOUBLE_EQ(custo.Q_DistribuicaoCusto.FieldByName(u"VALOR"_s).AsFloat(), 0);
            return ui::mrCancel;
        });
        custo.b_AdicionaCusto->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);

    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_TRANSFERENCIA_ICMS = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = (SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA "
            "WHERE SEQUENCIAL_NOTA_ENTRADA = 2)");
    Executa(
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES "
        "(901, 2, 1, 1, 50.25), (902, 2, 1, 2, 30), (903, 2, 2, 1, 20), (904, 2, 1, 3, 14.75), "
        "(905, 2, 1, 1, 0)");
    Linha(1, 10, "1", "2", 15, "M");
    ui::testing::DialogScript outro;
    Edita(2, outro, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        EXPECT_DOUBLE_EQ(Total(custo, "VALOR_DISTRIBUIDO"), 15);
        EXPECT_DOUBLE_EQ(Total(custo, "A_DISTRIBUIR"), 50);
        f.B_Sair->click();
    });
    EXPECT_EQ(outro.pending(), 0u);
}

// An entry one day before the distribution's start: the add and the table
// action refuse before anything is asked or written.
TEST_F(CustoTest, EntradaAntesDoSistemaDeCustoRecusaIncluirETabela)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 4");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        script.expect(u"Data de Entrada menor que a Data do Sistema de Custo!!!"_s).ofType(ui::mtWarning);
        custo.b_AdicionaCusto->click();
        custo.Edit2->setText(u"7"_s);
        custo.Edit2Exit();
        script.expect(u"Data de Entrada menor que a Data do Sistema de Custo!!!"_s).ofType(ui::mtWarning);
        custo.SpeedButton3->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), QString());
}

// The table's shares become rows after the user's yes; its description
// shows beside the typed id.
TEST_F(CustoTest, TabelaDeRateioIncluiAsPartesDoSaldo)
{
    Linha(1, 10, "1", "2", 600, "M");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        script.expectForm<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) {
            EXPECT_TRUE(p.Query.Locate(u"Tabela"_s, {rtl::Variant(7)}));
            return ui::mrOk;
        });
        custo.SpeedButton2->click();
        EXPECT_EQ(custo.Edit2->text(), u"7"_s);
        EXPECT_EQ(custo.Label39->text(), u"ADM E PRODUCAO"_s);
        script.expect(u"Deseja incluir a Distribuição Financeira com base na Tabela ADM E PRODUCAO?"_s)
            .ofType(ui::mtConfirmation)
            .answer(ui::mrNo);
        custo.SpeedButton3->click();
        EXPECT_EQ(custo.Q_DistribuicaoCusto.RecordCount(), 1);
        script.expect(u"Deseja incluir a Distribuição Financeira com base na Tabela ADM E PRODUCAO?"_s)
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        custo.SpeedButton3->click();
        EXPECT_EQ(custo.Q_DistribuicaoCusto.RecordCount(), 3);
        EXPECT_DOUBLE_EQ(Total(custo, "A_DISTRIBUIR"), 0);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), u"10/1/2/600/M,10/1/2/280/M,10/2/2/120/M"_s);
}

// The payables buttons after the totals are reopened, while the
// distribution is in force (the add item of the menu is hidden with its
// button, so only the button's own state is read).
TEST_F(CustoTest, BotoesDosTitulosSeguemADistribuicao)
{
    struct Caso {
        double distribuido;
        const char* situacao;
        int obrigatorio, credito;
        bool adiciona, modifica, exclui;
    } casos[] = {
        {600, "A", 0, 0, false, false, false},  {1000, "A", 0, 0, true, true, true},
        {1000, "A", 0, 1, false, false, false}, {1000, "A", 2, 0, false, true, false},
        {1000, "F", 0, 0, false, true, false},  {1000, "F", 0, 1, false, false, false},
        {1000, "A", 1, 0, true, true, true},    {600, "F", 2, 1, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                         .arg(c.distribuido)
                         .arg(QString::fromUtf8(c.situacao))
                         .arg(c.obrigatorio)
                         .arg(c.credito)
                         .toStdString());
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA_CUSTO");
        Linha(1, 10, "1", "2", c.distribuido, "M");
        banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = '"_s + QString::fromUtf8(c.situacao) +
                       u"' WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s);
        ui::testing::DialogScript script;
        Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            TNota_Entrada_Custo& custo = AbreFinanceiro(f);
            f.vObrigatorioTituloPagar = c.obrigatorio;
            f.v_credito_icms_ativo_permanente = c.credito;
            custo.ReabreTotais();
            TNota_Entrada_Titulos& t = *f.Titulos;
            EXPECT_EQ(Ligado(t.b_add_vencimento), c.adiciona);
            EXPECT_EQ(Ligado(t.b_modifica_vencimento), c.modifica);
            EXPECT_EQ(Ligado(t.b_exclui_vencimento), c.exclui);
            EXPECT_EQ(t.Modifica2->isEnabled(), c.modifica);
            EXPECT_EQ(t.Exclui2->isEnabled(), c.exclui);
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// Rows generated from the items cannot be deleted or changed here, nor can
// a row whose commitment the items' own distribution uses; a user without
// the right changes and deletes nothing.
TEST_F(CustoTest, LinhasDosItensEUsuarioSemDireitoSaoRecusados)
{
    Linha(1, 4101, "NULL", "4", 300, "A");
    Linha(2, 10, "1", "2", 200, "M");
    Linha(3, 31010, "1", "2", 100, "M");
    Executa("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR) "
            "VALUES (1, 2, 1, 1, 10, 200)");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        db::Query& q = custo.Q_DistribuicaoCusto;
        q.First();
        EXPECT_FALSE(Ligado(custo.b_ExcluiCusto));
        EXPECT_FALSE(custo.MenuItem5->isEnabled());
        script
            .expect(
                u"Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da "
                u"distribuição "
                u"do item.\nCaso deseje alterá-lo, verifique as configurações de Conta Contábil e Objeto de "
                u"Custo do Material!"_s)
            .ofType(ui::mtInformation);
        custo.MenuItem4->trigger();

        q.Next();
        EXPECT_TRUE(Ligado(custo.b_ExcluiCusto));
        script
            .expect(u"Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da "
                    u"distribuição "
                    u"do item. Por favor, altere a distribuição pelo item !"_s)
            .ofType(ui::mtInformation);
        custo.b_ModificaCusto->click();
        custo.b_ModificaCusto->setEnabled(false);
        script
            .expect(u"Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da "
                    u"distribuição "
                    u"do item. Por favor, altere a distribuição pelo item !"_s)
            .ofType(ui::mtInformation);
        custo.MenuItem4->trigger(); // even with the button disabled
        custo.b_ModificaCusto->setEnabled(true);

        q.Next();
        Executa("UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0");
        script.expect(u"Usuário não possui permissão para alterar a Distribuição Financeira !"_s)
            .ofType(ui::mtInformation);
        custo.b_ModificaCusto->click();
        script.expect(u"Usuário não possui permissão para excluir a Distribuição Financeira !"_s)
            .ofType(ui::mtInformation);
        custo.b_ExcluiCusto->click();

        Executa("UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1");
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        custo.b_ExcluiCusto->click();
        EXPECT_DOUBLE_EQ(Total(custo, "VALOR_DISTRIBUIDO"), 500);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), u"4101/-/4/300/A,10/1/2/200/M"_s);
}

// While payments are approved, an approved or seen title anywhere in the
// invoice's list refuses changes for a user without the right, whichever
// title the list shows; an approved forecast does not count.
TEST_F(CustoTest, TituloAprovadoEmQualquerLinhaDaListaRecusaAlterarEExcluir)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET APROVACAO_PAGAMENTO = 1");
    Executa("UPDATE KORDA_RH.FUNCIONARIO SET ALTERAR_DISTRIBUICAO = 0");
    Linha(1, 10, "1", "2", 1000, "M");
    const auto titulo = [&](int seq, const char* aprovacao, const char* origem) {
        banco->Execute(
            u"INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
            u"SITUACAO_APROVACAO, ORIGEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
            u"DATA_VENCIMENTO, VALOR, CODIGO_INDICE) VALUES ("_s +
            QString::number(seq) + u", 2, '"_s + QString::fromUtf8(aprovacao) + u"', '"_s +
            QString::fromUtf8(origem) + u"', 1, 102, '"_s + QString::number(seq) + u"', TRUNC(SYSDATE) + "_s +
            QString::number(seq - 900) + u", 500, 1)"_s);
    };
    titulo(901, "V", "M");
    titulo(902, "N", "M");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        ASSERT_EQ(f.Q_Titulo_Pagar.RecordCount(), 2);
        f.Q_Titulo_Pagar.Last();
        script
            .expect(u"Usuário não possui permissão para alterar a Distribuição Financeira de Títulos "
                    u"Aprovados ou "
                    u"Vistados !"_s)
            .ofType(ui::mtInformation);
        custo.b_ModificaCusto->click();
        script
            .expect(u"Usuário não possui permissão para excluir a Distribuição Financeira de Títulos "
                    u"Aprovados ou "
                    u"Vistados !"_s)
            .ofType(ui::mtInformation);
        custo.b_ExcluiCusto->click();
        EXPECT_EQ(f.Q_Titulo_Pagar.RecNo(), 2) << "the list stays on its row";
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);

    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A', ORIGEM = 'P' WHERE "
            "SEQUENCIAL_TITULO_PAGAR = 901");
    ui::testing::DialogScript outro;
    Edita(2, outro, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        outro.expectForm<TF_Nota_Entrada_Detalhe_Custo_Novo>(
            [](TF_Nota_Entrada_Detalhe_Custo_Novo&) { return ui::mrCancel; });
        custo.b_ModificaCusto->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(outro.pending(), 0u);
}

// Commitment mode: a commitment outside the groups 'D' and 'I' is refused
// at the save, and nothing is stored.
TEST_F(CustoTest, EmpenhoForaDosGruposDeDespesaERecusado)
{
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        script.expectForm<TF_Nota_Entrada_Detalhe_Custo_Novo>([&](TF_Nota_Entrada_Detalhe_Custo_Novo& form) {
            custo.Q_DistribuicaoCusto.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(12);
            script
                .expect(u"O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não "
                        u"Operacionais' !"_s)
                .ofType(ui::mtError);
            EXPECT_THROW(form.B_GravaClick(form.B_Grava), rtl::AbortException);
            EXPECT_EQ(custo.Q_DistribuicaoCusto.State(), db::DataSetState::Insert);
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            return ui::mrCancel;
        });
        custo.b_AdicionaCusto->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), QString());
}

// Unified mode: the account with one required cost object fills it and
// locks it; the account that requires none refuses one kept on its row.
TEST_F(CustoTest, PlanoUnificadoPreencheOObjetoUnicoERecusaObjetoNaoRequerido)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET PLANO_CONTAS_UNIFICADO = 1");
    Linha(1, 4101, "2", "4", 100, "M");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        db::Query& q = custo.Q_DistribuicaoCusto;
        script.expectForm<TF_Nota_Entrada_Detalhe_Custo_Novo>([&](TF_Nota_Entrada_Detalhe_Custo_Novo& form) {
            EXPECT_TRUE(form.Panel1->isHidden()) << "the code is the account";
            EXPECT_EQ(form.lblEmpenho->text(), u"Conta Contábil"_s);
            q.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(31010);
            form.DBEdit2Exit(form.DBEdit2);
            EXPECT_EQ(q.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).AsInteger(), 1);
            EXPECT_EQ(q.FieldByName(u"DESCRICAO_OBJETO_CUSTO"_s).AsString(), u"ADMINISTRACAO"_s);
            EXPECT_EQ(q.FieldByName(u"DESCRICAO_EMPENHO"_s).AsString(), u"MATERIAL DE EXPEDIENTE"_s);
            EXPECT_FALSE(form.b_ObjetoCusto->isEnabled());
            EXPECT_TRUE(form.DBEdit1->isReadOnly());
            q.FieldByName(u"VALOR"_s).SetAsFloat(250);
            form.B_GravaClick(form.B_Grava);
            return ui::mrNone;
        });
        custo.b_AdicionaCusto->click();

        ASSERT_TRUE(q.Locate(u"CODIGO_EMPENHO"_s, {rtl::Variant(4101)}));
        script.expectForm<TF_Nota_Entrada_Detalhe_Custo_Novo>([&](TF_Nota_Entrada_Detalhe_Custo_Novo& form) {
            EXPECT_FALSE(form.b_ObjetoCusto->isEnabled()) << "the account requires no cost object";
            q.FieldByName(u"VALOR"_s).SetAsFloat(150);
            script
                .expect(u"Objeto de Custo não Permitido! A Conta Contábil 4101 não requer Objeto de Custo! "
                        u"Verifique o Cadastro de Plano de Contas !"_s)
                .ofType(ui::mtError);
            EXPECT_THROW(form.B_GravaClick(form.B_Grava), rtl::AbortException);
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            return ui::mrCancel;
        });
        custo.b_ModificaCusto->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), u"4101/2/4/100/M,31010/1/2/250/M"_s);
}

// A header that cannot be stored before a change keeps what the user typed,
// shows why and opens no row; once it can be stored the change opens the row.
TEST_F(CustoTest, CabecalhoQueNaoGravaMantemAsAlteracoesENaoAbreALinha)
{
    Linha(1, 10, "1", "2", 1000, "M");
    ui::testing::DialogScript script;
    Edita(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Custo& custo = AbreFinanceiro(f);
        db::Database& base = DataModule_Library->Database1;
        F("SERIE").SetAsString(u"9"_s);
        base.StartTransaction();
        script
            .expect(
                u"Atenção! Existe uma transação em aberto no banco de dados. O registro não foi gravado."_s)
            .withTitle(u"Atenção"_s);
        custo.b_ModificaCusto->click();
        base.Rollback();
        EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
        EXPECT_EQ(F("SERIE").AsString(), u"9"_s);

        script.expectForm<TF_Nota_Entrada_Detalhe_Custo_Novo>(
            [](TF_Nota_Entrada_Detalhe_Custo_Novo&) { return ui::mrCancel; });
        custo.b_ModificaCusto->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT SERIE FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toString(),
              u"9"_s)
        << "stored by the retry";
}
