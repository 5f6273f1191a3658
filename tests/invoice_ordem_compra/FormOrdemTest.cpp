#include "tests/invoice_ordem_compra/OrdemCompraFixture.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "platform/ui/DataGrid.h"

#include <QLineEdit>

#include "module/framework/U_Erro.h"
#include "platform/db/Routines.h"

#include "platform/rtl/FormatDateTime.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kNaoCadastrada = u"Ordem de Compra não cadastrada ou já baixada!"_s;
const QString kAlterados = u"Dados alterados. Deseja gravar o registro?"_s;

} // namespace

// The typed number is found with blanks around it and only among the orders
// the lookup offers: open, of the invoice's company and supplier family, and
// delivered by no other invoice still open.
TEST_F(OrdemCompraTest, VerificacaoDoNumeroSoAceitaOrdensQueAPesquisaOferece)
{
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET NUMERO_ORDEM = '123' WHERE NUMERO_ORDEM_COMPRA = 7001");
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET NUMERO_ORDEM = ' OC-7002  ' WHERE NUMERO_ORDEM_COMPRA = 7002");
    Vincula(1, 7004); // invoice 1 is open
    Vincula(7, 7003); // invoice 7 is closed
    const struct {
        const char16_t* digitado;
        int ordem; // 0: refused
    } casos[] = {{u" 123 ", 7001}, {u"OC-7002", 7002}, {u"OC-7003", 7003}, {u"OC-7004", 0},
                 {u"OC-7005", 0},  {u"OC-7006", 0},    {u"OC-9999", 0},    {u"", 0}};
    ui::testing::DialogScript script;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        for (const auto& c : casos) {
            SCOPED_TRACE(QString::fromUtf16(c.digitado).toStdString());
            f.Edit1->clear();
            if (c.ordem == 0)
                script.expect(kNaoCadastrada).ofType(ui::mtWarning).withButtons(ui::mbOK);
            Digita(f, QString::fromUtf16(c.digitado));
            db::Field& numero = f.MainTable->FieldByName(u"NUMERO_ORDEM"_s);
            if (c.ordem == 0) {
                EXPECT_TRUE(numero.IsNull());
                EXPECT_TRUE(f.Edit1->text().isEmpty());
                continue;
            }
            EXPECT_EQ(numero.AsString(), QString::fromUtf16(c.digitado));
            EXPECT_EQ(f.MainTable->FieldByName(u"NUMERO_ORDEM_COMPRA"_s).AsInteger(), c.ordem);
            EXPECT_EQ(f.MainTable->FieldByName(u"ANO_ORDEM_COMPRA"_s).AsInteger(), 2026);
            EXPECT_FALSE(f.Edit1->text().isEmpty());
        }
        script.expect(u"Ordem de Compra inválida!"_s).ofType(ui::mtInformation);
        f.B_Grava->click();
        EXPECT_FALSE(f.modalEnded()) << "the form stays";
        script.expect(kAlterados).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(Vinculos(2), 0);
}

// The labels show the order found: its date, its process and its value at
// the invoice's index rate (an index without a rate counts as 1).
TEST_F(OrdemCompraTest, RotulosMostramDataProcessoEValorConvertido)
{
    ui::testing::DialogScript script;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        Digita(f, u"OC-7001"_s);
        EXPECT_EQ(f.Edit1->text(), rtl::DateToStr(std::floor(dados->DataHoraServidor()) - 20));
        EXPECT_EQ(f.Edit2->text(), u"2026/31"_s);
        EXPECT_EQ(f.Edit4->text(), u"5.550,00"_s);
        Digita(f, u"OC-7004"_s);
        EXPECT_EQ(f.Edit2->text(), QString()) << "no process";
        EXPECT_EQ(f.Edit4->text(), u"624,00"_s) << "120 dollars at 5.2";
        Executa("UPDATE KORDA_FIN.VALOR_INDICE_DIA SET VALOR = 0 WHERE CODIGO_INDICE = 2");
        Digita(f, u"OC-7004"_s);
        EXPECT_EQ(f.Edit4->text(), u"120,00"_s) << "a rate of 0 leaves the value as it is";
        script.expect(kAlterados).answer(ui::mrNo);
        f.B_Sair->click();
    });
}

// The lookup lists the open orders of the family not delivered by an open
// invoice, with their values converted and their payment terms; a choice
// fills the number and checks it.
TEST_F(OrdemCompraTest, PesquisaListaOrdensAbertasEAEscolhaEVerificada)
{
    Vincula(1, 7002);
    Executa("UPDATE KORDA_FIN.VALOR_INDICE_DIA SET VALOR = 0 WHERE CODIGO_INDICE = 2");
    ui::testing::DialogScript script;
    QStringList linhas;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(p.ResultField, 2);
            EXPECT_FALSE(p.WordSearch);
            EXPECT_EQ(p.Query.FieldCount(), 12);
            EXPECT_EQ(p.Query.Fields(0).FieldName(), u"ORDEM COMPRA"_s) << "names come back upper case";
            EXPECT_EQ(p.Query.Fields(11).FieldName(), u"PRAZO PAGAMENTO"_s);
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next()) {
                QStringList linha;
                for (int i : {0, 1, 4, 7, 8, 9, 10, 11})
                    linha << p.Query.Fields(i).AsString().trimmed();
                linhas << linha.join(u" | ");
            }
            EXPECT_TRUE(p.Query.Locate(u"DOCUMENTO"_s, {rtl::Variant(u"OC-7003"_s)}));
            p.B_OK->click();
            return ui::mrNone;
        });
        f.b_pesquisa->click();
        EXPECT_EQ(f.MainTable->FieldByName(u"NUMERO_ORDEM"_s).AsString(), u"OC-7003"_s);
        EXPECT_EQ(f.MainTable->FieldByName(u"NUMERO_ORDEM_COMPRA"_s).AsInteger(), 7003);
        EXPECT_EQ(f.Edit4->text(), u"950,00"_s) << "the check ran on the choice";
        script.expect(kAlterados).answer(ui::mrNo);
        f.B_Sair->click();
    });
    linhas.sort();
    EXPECT_EQ(
        linhas,
        (QStringList{
            u"2026/7001 | OC-7001 | 2026/31 | 5.550,00 | 5.387,50 | REAL | 5.550,00 | 28 DIAS FORA A DEZENA"_s,
            u"2026/7003 | OC-7003 |  | 950,00 | 950,00 | REAL | 950,00 | 30/60 DIAS"_s,
            u"2026/7004 | OC-7004 |  | 120,00 | 120,00 | DÓLAR AMERICANO | 120,00 | 45 DIAS"_s,
        }));
}

// Saving stores the link, generates the invoice's items from the order's
// open lines and sets the totals; the transaction ends there, so the
// header's save that follows goes through.
TEST_F(OrdemCompraTest, GravarGeraOsItensEOsTotaisEEncerraATransacao)
{
    ui::testing::DialogScript script;
    Adiciona(
        script,
        [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
            Digita(f, u"OC-7001"_s);
            f.B_Grava->click();
            EXPECT_TRUE(f.modalEnded());
            EXPECT_FALSE(banco->InTransaction());
        },
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            EXPECT_EQ(f.Q_Item_Entrada.RecordCount(), 2) << "the editor's items were reloaded";
            EXPECT_EQ(f.Q_Ordem_Compra_Entregue.RecordCount(), 1);
            EXPECT_EQ(f.Q_Ordem_Compra_Entregue.FieldByName(u"PRAZO_PAGAMENTO"_s).AsString(),
                      u"28 DIAS FORA A DEZENA"_s);
            EXPECT_EQ(f.Q_Ordem_Compra_Entregue.FieldByName(u"CODIGO_EMPENHO"_s).AsInteger(), 4101);
        });
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(
        Valor("SELECT ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE "
              "WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toString(),
        u"2026/7001"_s);
    EXPECT_EQ(Coluna("SELECT CODIGO_MATERIAL || ':' || QUANTIDADE || ':' || VALOR_TOTAL FROM "
                     "KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 ORDER BY CODIGO_MATERIAL"),
              (QStringList{u"1004:500:4900"_s, u"1005:150:487,5"_s}));
    EXPECT_DOUBLE_EQ(ValorNota("TOTAL_PRODUTOS").toFloat(), 5550);
    EXPECT_DOUBLE_EQ(ValorNota("VALOR_SERVICO").toFloat(), 0);
    EXPECT_DOUBLE_EQ(ValorNota("VALOR_IPI").toFloat(), 150);
}

// Without the configuration the save creates no items and leaves the totals;
// the close question stores the link.
TEST_F(OrdemCompraTest, SemGeracaoConfiguradaAPerguntaDoFechamentoGravaOVinculo)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET GERAR_ITEM_ENTRADA = 0");
    ui::testing::DialogScript script;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        Digita(f, u"OC-7003"_s);
        script.expect(kAlterados).answer(ui::mrYes);
        f.B_Grava->click();
        EXPECT_TRUE(f.modalEnded());
    });
    EXPECT_EQ(Vinculos(2), 1);
    EXPECT_EQ(Itens(2), 0);
    EXPECT_DOUBLE_EQ(ValorNota("VALOR_IPI").toFloat(), 0);
}

// A link the editor's check refuses generates nothing.
TEST_F(OrdemCompraTest, VinculoRecusadoNaoGeraItens)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET VALIDAR_EMISSAO_ORDEM_COMPRA = 1");
    Executa(
        "UPDATE KORDA_MAT.ORDEM_COMPRA SET DATA_EMISSAO = TRUNC(SYSDATE) WHERE NUMERO_ORDEM_COMPRA = 7001");
    ui::testing::DialogScript script;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        Digita(f, u"OC-7001"_s);
        script.next().ofType(ui::mtError);
        script.expect(kAlterados).answer(ui::mrNo);
        f.B_Grava->click();
        EXPECT_TRUE(f.modalEnded());
    });
    EXPECT_TRUE(script.texts().value(0).startsWith(u"A emissão da ordem compra ("_s));
    EXPECT_EQ(Vinculos(2), 0);
    EXPECT_EQ(Itens(2), 0);
    EXPECT_FALSE(banco->InTransaction());
}

// A failing generation rolls back and shows the database's message; the
// link already stored stays, the form stays open and no transaction is left.
TEST_F(OrdemCompraTest, FalhaDaGeracaoDesfazEMostraAMensagem)
{
    db::routines::registerRoutine({u"KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"_s,
                                   {},
                                   false,
                                   [](sqlite3*, std::vector<rtl::Variant>&) -> rtl::Variant {
                                       throw db::DbError(20001, u"ORA-20001: falha na geração"_s);
                                   }});
    QString erro;
    ui::testing::DialogScript script;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        Digita(f, u"OC-7001"_s);
        script.expectForm(u"F_Erro"_s, [&](ui::Form& e) {
            erro = static_cast<TF_Erro&>(e).sMensagemTecnica;
            return ui::mrOk;
        });
        f.B_Grava->click();
        EXPECT_FALSE(f.modalEnded());
        EXPECT_FALSE(banco->InTransaction());
        f.B_Sair->click();
    });
    EXPECT_TRUE(erro.contains(u"falha na geração"_s)) << erro.toStdString();
    EXPECT_EQ(Vinculos(2), 1);
    EXPECT_EQ(Itens(2), 0);
}

// Save and new stores the link, generates the previous order's items
// whatever the configuration, sets the totals and starts a further link.
TEST_F(OrdemCompraTest, GravarENovoGeraOAnteriorEIniciaOutro)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET GERAR_ITEM_ENTRADA = 0");
    ui::testing::DialogScript script;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        Digita(f, u"OC-7002"_s);
        f.B_Novo->click();
        EXPECT_EQ(f.MainTable->State(), db::DataSetState::Insert);
        EXPECT_TRUE(f.MainTable->FieldByName(u"NUMERO_ORDEM"_s).IsNull());
        EXPECT_EQ(Itens(2), 1);
        EXPECT_DOUBLE_EQ(dados->Q_Nota_Entrada.FieldByName(u"VALOR_SERVICO"_s).AsFloat(), 1850);
        Digita(f, u"OC-7003"_s);
        f.B_Novo->click();
        EXPECT_EQ(Itens(2), 2);
        // The row started by the second save and new is untouched: no save question.
        f.B_Sair->click();
    });
    EXPECT_EQ(Vinculos(2), 2);
    EXPECT_FALSE(banco->InTransaction());
}

// The totals come from every linked order: goods and services apart, the
// IPI always; a services order overwrites the discount and the expenses even
// with 0, goods without an order discount keep what was typed.
TEST_F(OrdemCompraTest, TotaisDasOrdensVinculadas)
{
    const struct {
        const char* nome;
        std::vector<int> ordens;
        int consideraDesconto;
        double produtos, servico, ipi, descontos, despesas;
    } casos[] = {
        {"mercadorias sem desconto", {7001}, 1, 5550, 0, 150, 12.5, 7.5},
        {"servicos", {7002}, 1, 0, 1850, 0, 0, 40},
        {"mercadorias com desconto", {7001, 7003}, 1, 6500, 0, 150, 25, 7.5},
        {"desconto da ordem desligado", {7003}, 0, 950, 0, 0, 12.5, 7.5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        for (int ordem : c.ordens)
            Vincula(2, ordem);
        banco->Execute(QStringLiteral("UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET CONSIDERA_DESC_OC_NE = %1")
                           .arg(c.consideraDesconto));
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Ordem_Compra& oc) {
            dados->Q_Nota_Entrada.Edit();
            F("DESCONTOS").SetAsFloat(12.5);
            F("DESPESAS_ACESSORIAS").SetAsFloat(7.5);
            TF_Nota_Entrada_Detalhe_Ordem_Novo& form = *oc.FormOrdem();
            form.MainTable = &f.Q_Ordem_Compra_Entregue;
            form.atualizaDados();
            EXPECT_TRUE(f.Q_Ordem_Compra_Entregue.Eof());
            EXPECT_DOUBLE_EQ(F("TOTAL_PRODUTOS").AsFloat(), c.produtos);
            EXPECT_DOUBLE_EQ(F("VALOR_SERVICO").AsFloat(), c.servico);
            EXPECT_FALSE(F("VALOR_IPI").IsNull());
            EXPECT_DOUBLE_EQ(F("VALOR_IPI").AsFloat(), c.ipi);
            EXPECT_DOUBLE_EQ(F("DESCONTOS").AsFloat(), c.descontos);
            EXPECT_DOUBLE_EQ(F("DESPESAS_ACESSORIAS").AsFloat(), c.despesas);
        });
    }
}
