// The statement mapping and the financial products of a bank.
#include "tests/collection_bank/BancoFixture.h"

#include "module/collection/U_Banco_Detalhe_Extrato_Bancario.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/ui/DataEdit.h"

#include <QToolButton>

namespace {

const QString Informacao = u".:: Informação ::."_s;

class ExtratoTest : public BancoTest {
public:
    db::Query& QH() { return D().Q_HistConcBanco; }
    db::Field& FH(const char* nome) { return QH().FieldByName(QString::fromUtf8(nome)); }
};

} // namespace

TEST_F(ExtratoTest, NovoMapeamentoGravaComOsPadroesEADescricaoDosHistoricos)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        EXPECT_EQ(QH().RecordCount(), 2);
        script.expectForm<TF_Banco_Detalhe_Extrato_Bancario>([&](TF_Banco_Detalhe_Extrato_Bancario& e) {
            EXPECT_EQ(e.windowTitle(), u"Banco Extrato Bancário"_s);
            EXPECT_EQ(FH("ATUALIZA_EXTRATO").AsInteger(), 1);
            EXPECT_EQ(FH("FORMA_BUSCA_HIST_BANCARIO").AsInteger(), 0);
            EXPECT_EQ(FH("CODIGO_BANCO").AsInteger(), 1);
            FH("HISTORICO_CORRESPONDENTE").SetAsString(u"TED CREDITO"_s);
            FH("CODIGO_HISTORICO_BANCARIO").SetAsInteger(11);
            e.DBEdit2Exit(e.DBEdit2);
            EXPECT_EQ(FH("DESC_HIST_CRE").AsString(), u"TED RECEBIDA"_s);
            FH("CODIGO_HISTORICO_BANCARIO_DEB").SetAsInteger(21);
            e.DBEdit3Exit(e.DBEdit3);
            EXPECT_EQ(FH("DESC_HIST_DEB").AsString(), u"PAGAMENTO DE TÍTULO"_s);
            e.setActiveControl(e.DBEdit1);
            e.B_Grava->click();
            return ui::mrNone;
        });
        f.bt_AdicionaExtrato->click();
        EXPECT_EQ(QB().State(), db::DataSetState::Edit) << "the bank is back in edit";
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
    EXPECT_EQ(
        Texto(
            u"SELECT CODIGO_BANCO || '|' || CODIGO_HISTORICO_BANCARIO || '|' || "
            u"CODIGO_HISTORICO_BANCARIO_DEB || '|' || ATUALIZA_EXTRATO || '|' || FORMA_BUSCA_HIST_BANCARIO "
            u"FROM KORDA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE HISTORICO_CORRESPONDENTE = 'TED CREDITO'"_s),
        u"1|11|21|1|0"_s);
}

TEST_F(ExtratoTest, HistoricoDoTipoErradoOuInexistenteERecusadoNaSaida)
{
    struct Caso {
        const char* campo;
        int codigo;
        bool credito;
        const char16_t* mensagem;
    };
    const Caso casos[] = {
        {"CODIGO_HISTORICO_BANCARIO", 20, true, u"Histórico Bancário não é do tipo 'Crédito'."},
        {"CODIGO_HISTORICO_BANCARIO_DEB", 10, false, u"Histórico Bancário não é do tipo 'Débito'."},
        {"CODIGO_HISTORICO_BANCARIO", 77, true, u"Histórico Bancário Inexistente."},
    };
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        script.expectForm<TF_Banco_Detalhe_Extrato_Bancario>([&](TF_Banco_Detalhe_Extrato_Bancario& e) {
            for (const Caso& c : casos) {
                SCOPED_TRACE(c.codigo);
                FH(c.campo).SetAsInteger(c.codigo);
                script.expect(QString::fromUtf16(c.mensagem)).withTitle(Informacao);
                if (c.credito)
                    EXPECT_THROW(e.DBEdit2Exit(e.DBEdit2), rtl::AbortException);
                else
                    EXPECT_THROW(e.DBEdit3Exit(e.DBEdit3), rtl::AbortException);
                EXPECT_EQ(script.pending(), 0u);
                // Emptied, the code leaves nothing for the next exit to refuse.
                FH(c.campo).Clear();
            }
            // An emptied code clears its description.
            FH("CODIGO_HISTORICO_BANCARIO").SetAsInteger(10);
            e.DBEdit2Exit(e.DBEdit2);
            EXPECT_EQ(FH("DESC_HIST_CRE").AsString(), u"DEPÓSITO EM DINHEIRO"_s);
            FH("CODIGO_HISTORICO_BANCARIO").Clear();
            e.DBEdit2Exit(e.DBEdit2);
            EXPECT_TRUE(FH("DESC_HIST_CRE").IsNull());
            QH().Cancel();
            return ui::mrCancel;
        });
        f.bt_ModificaExtrato->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ExtratoTest, DescricaoVaziaMantemOEditorAberto)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        script.expectForm<TF_Banco_Detalhe_Extrato_Bancario>([&](TF_Banco_Detalhe_Extrato_Bancario& e) {
            script.expect(u"Campo descrição precisa ser preenchido."_s).withTitle(Informacao);
            e.setActiveControl(e.DBEdit2);
            e.B_Grava->click();
            EXPECT_FALSE(e.modalEnded()) << "the editor stays open";
            EXPECT_EQ(QH().State(), db::DataSetState::Insert);
            QH().Cancel();
            return ui::mrCancel;
        });
        f.bt_AdicionaExtrato->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM KORDA_FIN.HISTORICO_CONCILIACAO_EXTRATO"_s), 2);
}

TEST_F(ExtratoTest, PesquisaDeCreditoListaSoHistoricosDeCredito)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        script.expectForm<TF_Banco_Detalhe_Extrato_Bancario>([&](TF_Banco_Detalhe_Extrato_Bancario& e) {
            QStringList linhas;
            script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                    linhas << p.Query.Fields(0).AsString() + u'|' + p.Query.Fields(1).AsString();
                EXPECT_TRUE(p.Query.Locate(u"Código"_s, {rtl::Variant(11)}));
                p.B_OK->click();
                return ui::mrNone;
            });
            e.SpeedButton1->click();
            EXPECT_EQ(linhas, (QStringList{u"DEPÓSITO EM DINHEIRO|10"_s, u"TED RECEBIDA|11"_s}));
            EXPECT_EQ(FH("CODIGO_HISTORICO_BANCARIO").AsInteger(), 11);
            EXPECT_EQ(FH("DESC_HIST_CRE").AsString(), u"TED RECEBIDA"_s);
            QH().Cancel();
            return ui::mrCancel;
        });
        f.bt_AdicionaExtrato->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
}

TEST_F(BancoTest, ProdutoVinculadoNaoEOferecidoEExclusaoPermanece)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        QStringList oferecidos;
        script.expectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                oferecidos << p.Query.Fields(1).AsString();
            EXPECT_TRUE(p.Query.Locate(u"Código"_s, {rtl::Variant(3)}));
            p.B_OK->click();
            return ui::mrNone;
        });
        f.bt_AdicionaProduto->click();
        EXPECT_EQ(oferecidos, (QStringList{u"APLICAÇÃO CDB"_s, u"CONTA GARANTIDA"_s}));
        EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM KORDA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 1 AND "
                        u"ID_PRODUTO_FINANCEIRO = 3"_s),
                  1)
            << "stored at once";
        ASSERT_TRUE(f.Q_ProdutoFinanceiro.Locate(u"ID_PRODUTO_FINANCEIRO"_s, {rtl::Variant(1)}));
        script.expect(u"Deseja excluir o registro ?"_s).withTitle(u".:: Confirmação ::."_s).answer(ui::mrYes);
        f.bt_ExcluiProduto->click();
        // Nothing chosen adds nothing.
        script.expectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            p.B_Cancela->click();
            return ui::mrNone;
        });
        f.bt_AdicionaProduto->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
    ui::testing::DialogScript outra;
    Detalhe(1, outra, [&](TF_Banco_Detalhe& f) {
        QStringList ids;
        for (f.Q_ProdutoFinanceiro.First(); !f.Q_ProdutoFinanceiro.Eof(); f.Q_ProdutoFinanceiro.Next())
            ids << f.Q_ProdutoFinanceiro.FieldByName(u"DESCRICAO"_s).AsString();
        EXPECT_EQ(ids, (QStringList{u"APLICAÇÃO CDB"_s, u"PAGAMENTO A FORNECEDORES"_s}));
    });
}

TEST_F(BancoTest, ExcluirProdutoSemNenhumListadoNaoFazNada)
{
    ui::testing::DialogScript script;
    Detalhe(237, script, [&](TF_Banco_Detalhe& f) {
        ASSERT_TRUE(f.Q_ProdutoFinanceiro.IsEmpty());
        f.bt_ExcluiProduto->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(erros, QStringList());
}
