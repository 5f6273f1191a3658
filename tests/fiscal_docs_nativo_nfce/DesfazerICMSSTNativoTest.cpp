#include "tests/fiscal_docs_nativo_after/PosFaturamentoNativoFixture.h"

#include "hostdb/standins/ExpedicaoStandIns.h"
#include "module/framework/U_Erro.h"

#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// Load list 77 with orders 700 and 701 (outgoing invoices 700, 701 in
// typing), ticked on the in-process window's load-list tab. Entry 50
// brought 10 units of material 100 with ICMS-ST withheld; invoice 700 used
// 4, invoice 900 of another load 3, invoice 701 2.
class DesfazerICMSSTNativoTest : public PosFaturamentoNativoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoNativoTest::SetUp();
        hostdb::clearExpedicao(handle());
        Venda(700, 4321);
        Venda(701, 4322);
        exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 77"));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (50)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE) VALUES (500, 50, 100, 10)"));
        Controle(1, 700, 4);
        Controle(2, 900, 3);
        Controle(3, 701, 2);
        exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1"));
        InsereClausulaIn(14, rtl::Variant(77));
        tela->nucleo().mostraSomente(TAbaEdoc::Romaneio);
        ASSERT_TRUE(tela->nucleo().abreRomaneio());
    }
    void TearDown() override
    {
        hostdb::clearExpedicao(handle());
        PosFaturamentoNativoTest::TearDown();
    }
    void Controle(int id, int saida, double unidades)
    {
        exec(QStringLiteral("INSERT INTO KORDA_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, "
                            "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, SEQUENCIAL_NOTA_SAIDA, "
                            "UNIDADES_UTILIZADAS) VALUES (%1, 50, 100, %2, %3)")
                 .arg(id)
                 .arg(saida)
                 .arg(unidades));
    }
    // Each control row left as "id:available" (-1: never set).
    QString Controles()
    {
        return Valor(
            QStringLiteral("SELECT LISTAGG(ID_CONTROLE_ICMSST_RETIDO || ':' || NVL(UNIDADES_DISPONIVEIS, "
                           "-1), ',') WITHIN GROUP (ORDER BY ID_CONTROLE_ICMSST_RETIDO) FROM "
                           "KORDA_VEN.CONTROLE_ICMSST_RETIDO"));
    }
    QString Saidas()
    {
        return Valor(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_NOTA_SAIDA, ',') WITHIN GROUP (ORDER BY 1) "
                                    "FROM KORDA_MAT.NOTA_SAIDA"));
    }
    sqlite3* handle() { return static_cast<sqlite3*>(banco->Handle()); }
};

// Each order undone gives its withheld units back to the entry's other
// invoice and drops its own control rows.
TEST_F(DesfazerICMSSTNativoTest, CadaPedidoDesfeitoDevolveAsUnidadesDoICMSST)
{
    Script script;
    script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
        .ofType(ui::mtConfirmation)
        .answer(ui::mrYes);
    script.expect(QStringLiteral("Processamento Concluído!")).ofType(ui::mtInformation);
    tela->btnDesfazer->click();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(hostdb::expedicaoCalls(handle()), (QStringList{QStringLiteral("DESFAZER_FATURAMENTO 77 700"),
                                                             QStringLiteral("DESFAZER_FATURAMENTO 77 701")}));
    EXPECT_EQ(Saidas(), QString());
    // After 700: 10 - (3 + 2) = 5 on row 2; after 701: 10 - 3 = 7.
    EXPECT_EQ(Controles(), u"2:7");
    EXPECT_FALSE(banco->InTransaction());
}

// The package refusing the second order: the first stays undone with its
// units given back, the second keeps its invoice and its control row whole.
TEST_F(DesfazerICMSSTNativoTest, RecusaDoPacoteNoSegundoPedidoDesfazSoOSegundo)
{
    hostdb::failDesfazerFaturamento(handle(), 701, QStringLiteral("Pedido com título baixado"));
    Script script;
    script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
        .answer(ui::mrYes);
    QString mensagem;
    script.expectForm<TF_Erro>([&mensagem](TF_Erro& e) {
        mensagem = e.sMensagemTecnica;
        return ui::mrOk;
    });
    tela->btnDesfazer->click();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_TRUE(mensagem.contains(u"ORA-20110: Pedido com título baixado")) << mensagem.toStdString();
    EXPECT_EQ(Saidas(), u"701");
    EXPECT_EQ(Controles(), u"2:5,3:-1");
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_TRUE(tela->btnEnvia->isEnabled());
    EXPECT_TRUE(tela->btnDesfazer->isEnabled());
}

} // namespace
