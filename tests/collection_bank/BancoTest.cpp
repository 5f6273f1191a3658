// The bank list and the bank detail's header, electronic-payment and cheque
// tabs, and the homologation lock.
#include "tests/collection_bank/BancoFixture.h"

#include "module/collection/U_Detalhe_Banco_Cheque.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/PageControl.h"

#include <QTest>
#include <QToolButton>

namespace {

// A new bank typed with the first remittance number `remessa`, stored by
// "Grava".
struct CasoRemessa {
    const char* nome;
    const char16_t* digitado;
    const char16_t* gravado;
};

class RemessaTest : public BancoTest, public ::testing::WithParamInterface<CasoRemessa> {};

} // namespace

TEST_F(BancoTest, NovoBancoMostraOsPadroesEGravaAsNumeracoesDoBoleto)
{
    ui::testing::DialogScript script;
    Detalhe(0, script, [&](TF_Banco_Detalhe& f) {
        EXPECT_EQ(f.windowTitle(), u"Detalhes do Banco"_s);
        EXPECT_EQ(f.cbLeiaute->currentText(), u"CNAB 240"_s);
        EXPECT_EQ(FB("DESCRICAO_VENCIMENTO").AsString(), u"BOM PARA "_s);
        EXPECT_EQ(FB("ANO_QUANTIDADE_CASAS").AsInteger(), 4);
        EXPECT_EQ(f.PageControl1->activePage(), f.TabExtrato) << "the first showing opens the statement tab";
        FB("CODIGO_BANCO").SetAsInteger(104);
        // Leaving the code of a bank not stored yet empties the name.
        f.setActiveControl(f.DBEdit2);
        f.DBEdit1Exit(f.DBEdit1);
        FB("NOME").SetAsString(u"CAIXA ECONOMICA FEDERAL"_s);
        f.B_Grava->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
    EXPECT_EQ(
        Texto(u"SELECT NOME || '|' || LEIAUTE_PAGFOR || '|' || DESCRICAO_VENCIMENTO || '|' || "
              u"ANO_QUANTIDADE_CASAS || '|' || NUMERO_DOCUMENTO_BOLETO || '|' || TIPO_NUMERACAO_BOLETO "
              u"|| '|' || BANCO_CORRESPONDENTE || '|' || LINHA_VALOR || '|' || IMPRESSAO_OITAVOS || '|' "
              u"|| NUMERO_INICIAL_REMESSA_PAGFOR FROM KORDA_FIN.BANCO WHERE CODIGO_BANCO = 104"_s),
        u"CAIXA ECONOMICA FEDERAL|CNAB 240|BOM PARA |4|T|B|0|0|0|1"_s);
    EXPECT_TRUE(Valor(u"SELECT LINHA_VENCIMENTO FROM KORDA_FIN.BANCO WHERE CODIGO_BANCO = 104"_s).isNull());
}

TEST_P(RemessaTest, NumeroInicialDaRemessaNuncaAbaixoDeUm)
{
    const CasoRemessa c = GetParam();
    ui::testing::DialogScript script;
    Detalhe(0, script, [&](TF_Banco_Detalhe& f) {
        FB("CODIGO_BANCO").SetAsInteger(104);
        f.setActiveControl(f.DBEdit2);
        f.DBEdit1Exit(f.DBEdit1);
        FB("NOME").SetAsString(u"CAIXA"_s);
        FB("NUMERO_INICIAL_REMESSA_PAGFOR").SetAsString(QString::fromUtf16(c.digitado));
        f.B_Grava->click();
    });
    EXPECT_EQ(erros, QStringList());
    EXPECT_EQ(Texto(u"SELECT NUMERO_INICIAL_REMESSA_PAGFOR FROM KORDA_FIN.BANCO WHERE CODIGO_BANCO = 104"_s),
              QString::fromUtf16(c.gravado));
}

INSTANTIATE_TEST_SUITE_P(Casos, RemessaTest,
                         ::testing::Values(CasoRemessa{"vazio", u"", u"1"}, CasoRemessa{"zero", u"0", u"1"},
                                           CasoRemessa{"negativo", u"-3", u"1"},
                                           CasoRemessa{"valido", u"25", u"25"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BancoTest, CodigoDigitadoTrazNomeEPaginaDoBancoGravado)
{
    ui::testing::DialogScript script;
    Detalhe(0, script, [&](TF_Banco_Detalhe& f) {
        FB("CODIGO_BANCO").SetAsInteger(1);
        f.DBEdit1Exit(f.DBEdit1);
        EXPECT_EQ(FB("NOME").AsString(), u"BANCO DO BRASIL S.A."_s);
        EXPECT_EQ(FB("HOME_PAGE").AsString(), u"www.bb.com.br"_s);
        FB("CODIGO_BANCO").SetAsInteger(999);
        f.DBEdit1Exit(f.DBEdit1);
        EXPECT_TRUE(FB("NOME").IsNull());
        EXPECT_TRUE(FB("HOME_PAGE").IsNull());
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(BancoTest, BancoHomologadoAbreComCodigoNomeECorrespondenteTravados)
{
    struct Caso {
        int banco;
        bool travado;
    };
    // 237 has the homologated account; 341's account is its correspondent;
    // 1 has neither.
    for (const Caso c : {Caso{237, true}, Caso{341, true}, Caso{1, false}}) {
        SCOPED_TRACE(c.banco);
        ui::testing::DialogScript script;
        Detalhe(c.banco, script, [&](TF_Banco_Detalhe& f) {
            EXPECT_EQ(f.DBEdit1->isReadOnly(), c.travado);
            EXPECT_EQ(f.DBEdit2->isReadOnly(), c.travado);
            EXPECT_EQ(f.DBCheckBox1->isEnabled(), !c.travado);
            EXPECT_EQ(ui::controlColor(f.DBEdit1), c.travado ? ui::clMenu : ui::clWindow);
            EXPECT_EQ(ui::controlColor(f.DBEdit2), c.travado ? ui::clMenu : ui::clWindow);
            EXPECT_FALSE(f.DBEdit3->isReadOnly());
        });
        EXPECT_EQ(script.pending(), 0u);
    }
    // A new bank is never locked, whatever row the list stood on.
    ASSERT_TRUE(QB().Locate(u"CODIGO_BANCO"_s, {rtl::Variant(237)}));
    ui::testing::DialogScript script;
    Detalhe(0, script, [&](TF_Banco_Detalhe& f) {
        EXPECT_FALSE(f.DBEdit1->isReadOnly());
        EXPECT_TRUE(f.DBCheckBox1->isEnabled());
        EXPECT_EQ(ui::controlColor(f.DBEdit1), ui::clWindow);
    });
    EXPECT_EQ(erros, QStringList());
}

TEST_F(BancoTest, CodigoIspbSoAceitaOitoDigitos)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        f.PageControl1->setActivePage(f.TabPagamento);
        f.edtCodigoISPB->setFocus();
        f.edtCodigoISPB->selectAll();
        QTest::keyClicks(f.edtCodigoISPB, u"12ab3x456789012"_s);
        EXPECT_EQ(f.edtCodigoISPB->text(), u"12345678"_s);
        f.setActiveControl(nullptr);
        EXPECT_EQ(FB("CODIGO_ISPB").AsString(), u"12345678"_s);
    });
    EXPECT_EQ(erros, QStringList());
}

TEST_F(BancoTest, DialogoDoAnoGravaPosicaoECasas)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        script.expectForm<TF_Detalhe_Banco_Cheque_Ano>([&](TF_Detalhe_Banco_Cheque_Ano& a) {
            EXPECT_EQ(F_Detalhe_Banco_Cheque_Ano, &a);
            EXPECT_EQ(a.windowTitle(), u"Detalhes do Ano..."_s);
            EXPECT_EQ(a.SpinEdit1->text(), u"9"_s);
            EXPECT_EQ(a.SpinEdit2->text(), u"58"_s);
            EXPECT_EQ(a.Q_Casas.RecordCount(), 2);
            EXPECT_EQ(a.DBLookupComboBox1->Text(), u"4 - AAAA"_s);
            const int doisDigitos = a.DBLookupComboBox1->findText(u"2 - AA"_s);
            EXPECT_GE(doisDigitos, 0);
            a.DBLookupComboBox1->setCurrentIndex(doisDigitos);
            Q_EMIT a.DBLookupComboBox1->activated(doisDigitos);
            a.SpinEdit1->setFocus();
            a.SpinEdit1->selectAll();
            QTest::keyClicks(a.SpinEdit1, u"11"_s);
            a.B_Sair->click();
            return ui::mrNone;
        });
        f.btAno->click();
        EXPECT_EQ(F_Detalhe_Banco_Cheque_Ano, nullptr);
        f.setActiveControl(f.DBEdit2);
        f.B_Grava->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
    EXPECT_EQ(
        Texto(u"SELECT LINHA_ANO || '|' || COLUNA_ANO || '|' || ANO_QUANTIDADE_CASAS FROM KORDA_FIN.BANCO "
              u"WHERE CODIGO_BANCO = 1"_s),
        u"11|58|2"_s);
}

TEST_F(BancoTest, CadastrarBancosMostraAListaEmFBancoEALibera)
{
    F_Banco = nullptr;
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco>([&](TF_Banco& l) {
        EXPECT_EQ(F_Banco, &l);
        EXPECT_EQ(l.windowTitle(), u"Banco"_s);
        EXPECT_TRUE(l.Q_Banco.Active());
        EXPECT_TRUE(l.Q_Banco.Locate(u"CODIGO_BANCO"_s, {rtl::Variant(237)}));
        return ui::mrCancel;
    });
    TF_Banco::Cadastra(nullptr);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F_Banco, nullptr);
    F_Banco = lista.get();
}
