#include "TitulosFixture.h"

#include "module/framework/U_PesquisaGlobal5.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QGroupBox>
#include <QLabel>

namespace {

QStringList Coluna(db::Query& q, int coluna)
{
    QStringList valores;
    for (q.First(); !q.Eof(); q.Next())
        valores << q.Fields(coluna).AsString();
    return valores;
}

} // namespace

// Invoice 2 under the contract-expense category; contract 702 of supplier
// 101 has an open instalment as well.
class ContratoTest : public TitulosTest {
protected:
    void SetUp() override
    {
        TitulosTest::SetUp();
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 21 WHERE "
                "SEQUENCIAL_NOTA_ENTRADA = 2");
        Executa("INSERT INTO KORDA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, ID_TIPO_CONTRATO, CODIGO_EMPRESA, "
                "CODIGO_FORNECEDOR) VALUES (702, 'Vigilância', 1, 1, 101)");
        Executa("INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, NUMERO_TITULO, VALOR, "
                "DATA_VENCIMENTO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, ID_CONTRATO) "
                "VALUES (950, 'T', 'CT702/1', 800, TRUNC(SYSDATE) + 10, 1, 1, 101, 702)");
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
    }

    static TNota_Entrada_Contrato& C(TF_Nota_Entrada_Detalhe_Novo& f) { return *f.Titulos->Contrato; }
};

// The group shows for the contract category, editable on an open invoice.
TEST_F(ContratoTest, GrupoDaCategoriaDeContrato)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_TRUE(ui::isShown(C(f).grbContratoDespesas));
        EXPECT_EQ(C(f).grbContratoDespesas->title(), u"Contrato Despesas"_s);
        EXPECT_TRUE(C(f).edtContrato->isEnabled());
        EXPECT_TRUE(C(f).btnParcela->isEnabled());
        f.B_Sair->click();
    });
}

// The contract lookup offers the supplier's contracts with instalments
// available to this invoice; an instalment another invoice holds is not
// offered, the invoice's own is.
TEST_F(ContratoTest, PesquisasOferecemSoParcelasDisponiveis)
{
    for (const int dona : {3, 2}) {
        SCOPED_TRACE(dona);
        banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TITULO_PAGAR = NULL"_s);
        banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TITULO_PAGAR = "_s +
                       QString::number(Chave("CT701/1")) + u" WHERE SEQUENCIAL_NOTA_ENTRADA = "_s +
                       QString::number(dona));
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        ui::testing::DialogScript script;
        QStringList contratos, pendentes, parcelas;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            script.expectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                contratos = Coluna(p.Query, 0);
                pendentes = Coluna(p.Query, 4);
                EXPECT_TRUE(p.Query.Locate(p.Query.Fields(0).FieldName(), {rtl::Variant(701)}));
                p.B_OK->click();
                return ui::mrNone;
            });
            C(f).btnContrato->click();
            EXPECT_EQ(F("ID_CONTRATO").AsInteger(), 701);
            EXPECT_EQ(F("DESCRICAO_CONTRATO").AsString(), u"Locação de empilhadeiras"_s);
            script.expectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
                parcelas = Coluna(p.Query, 1);
                p.B_Cancela->click();
                return ui::mrNone;
            });
            C(f).btnParcela->click();
            f.MainTable->Cancel();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(contratos, QStringList{u"701"_s}) << "contract 702 is another supplier's";
        EXPECT_EQ(pendentes, QStringList{dona == 3 ? u"1.500,00"_s : u"3.000,00"_s});
        EXPECT_EQ(parcelas,
                  dona == 3 ? QStringList{u"CT701/2"_s} : (QStringList{u"CT701/2"_s, u"CT701/1"_s}));
    }
}

// A typed instalment number links its title: key, due date, number and
// value; an unknown number or another supplier's contract changes nothing.
TEST_F(ContratoTest, ParcelaDigitadaVinculaOTitulo)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        F("ID_CONTRATO").SetAsInteger(702);
        C(f).edtContratoExit();
        EXPECT_TRUE(F("DESCRICAO_CONTRATO").IsNull()) << "contract 702 is supplier 101's";
        F("ID_CONTRATO").SetAsInteger(701);
        C(f).edtContratoExit();
        EXPECT_EQ(F("DESCRICAO_CONTRATO").AsString(), u"Locação de empilhadeiras"_s);
        F("NUMERO_TITULO").SetAsString(u"CT701/9"_s);
        C(f).edtParcelaExit();
        EXPECT_TRUE(F("SEQUENCIAL_TITULO_PAGAR").IsNull());
        EXPECT_TRUE(F("VALOR_TITULO").IsNull());
        F("NUMERO_TITULO").SetAsString(u"CT701/2"_s);
        C(f).edtParcelaExit();
        EXPECT_EQ(F("SEQUENCIAL_TITULO_PAGAR").AsFloat(), Chave("CT701/2"));
        EXPECT_EQ(F("VALOR_TITULO").AsFloat(), 1500.0);
        EXPECT_EQ(C(f).txtValor->text(), u"1.500,00"_s);
        EXPECT_FALSE(F("VENCIMENTO_PARCELA").IsNull());
        f.B_GravaClick(f.B_Grava);
    });
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(
        Valor("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toFloat(),
        Chave("CT701/2"));
}

// Without a supplier the contract is refused and cleared; without a contract
// the instalment; an instalment due before the entry is refused.
TEST_F(ContratoTest, RecusasDoGrupo)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        F("ID_CONTRATO").SetAsInteger(701);
        F("VENCIMENTO_PARCELA").SetAsDateTime(F("DATA_ENTRADA").AsDateTime() - 1);
        script
            .expect(
                u"Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela "
                u"do título do contrato!"_s)
            .ofType(ui::mtError);
        EXPECT_THROW(C(f).edtDataVencimentoExit(), rtl::AbortException);
        F("VENCIMENTO_PARCELA").SetAsDateTime(F("DATA_ENTRADA").AsDateTime());
        C(f).edtDataVencimentoExit();

        F("CODIGO_FORNECEDOR").Clear();
        script.expect(u"É necessário informar o fornecedor!"_s).ofType(ui::mtWarning);
        C(f).btnContrato->click();
        EXPECT_TRUE(F("ID_CONTRATO").IsNull());
        EXPECT_TRUE(F("VENCIMENTO_PARCELA").IsNull());

        F("NUMERO_TITULO").SetAsString(u"CT701/2"_s);
        script.expect(u"É necessário informar o contrato antes de pesquisar a parcela!"_s)
            .ofType(ui::mtWarning);
        C(f).btnParcela->click();
        EXPECT_TRUE(F("NUMERO_TITULO").IsNull());
        F("NUMERO_TITULO").SetAsString(u"CT701/2"_s);
        script.expect(u"É necessário informar o contrato!"_s).ofType(ui::mtWarning);
        EXPECT_THROW(C(f).edtParcelaExit(), rtl::AbortException);
        EXPECT_TRUE(F("NUMERO_TITULO").IsNull());
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

// A closed invoice ignores the exits.
TEST_F(ContratoTest, NotaFechadaIgnoraAsSaidas)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    dados->Q_Nota_Entrada.Close();
    dados->Q_Nota_Entrada.Open();
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_FALSE(C(f).edtContrato->isEnabled());
        F("NUMERO_TITULO").SetAsString(u"CT701/2"_s);
        C(f).edtParcelaExit();
        EXPECT_TRUE(F("SEQUENCIAL_TITULO_PAGAR").IsNull());
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_TRUE(script.texts().isEmpty());
}

// An invoice just created from an XML under the contract category links, on
// show, the instalment the import chose.
TEST_F(ContratoTest, NotaImportadaVinculaAParcelaEscolhida)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_CONTRATO = 701 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    dados->Q_Nota_Entrada.Close();
    dados->Q_Nota_Entrada.Open();
    editor->Itens->vNotaImportadaXML = true;
    editor->Titulos->Contrato->v_numero_titulo = u"CT701/1"_s;
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_EQ(F("SEQUENCIAL_TITULO_PAGAR").AsFloat(), Chave("CT701/1"));
        EXPECT_EQ(F("NUMERO_TITULO").AsString(), u"CT701/1"_s);
        EXPECT_EQ(C(f).txtValor->text(), u"1.500,00"_s);
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
}
