#include "ModalidadeFixture.h"

#include "hostdb/ModalidadeBancosDemoData.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

class FavorecidoPixTest : public ModalidadeTest {
public:
    void NovaLinha(int banco, const char* modalidade, const char* leiaute = "")
    {
        AbreTitulo(u"1520/2"_s);
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(banco);
        FM("MODALIDADE_PAGAMENTO").SetAsString(QString::fromUtf8(modalidade));
        FM("VALOR").SetAsFloat(10);
        Form().leiaute_pagfor = QString::fromUtf8(leiaute);
        Form().MostraTabBanco();
    }
    template <class T = QWidget> T* W(const char* nome)
    {
        auto* w = Form().findControl<T>(QString::fromUtf8(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void Sai(const char* nome) { ui::events(W(nome)).OnExit(W(nome)); }
    QString Fornecedor(const char* coluna)
    {
        return Valor(u"SELECT "_s + QString::fromUtf8(coluna) +
                     u" FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101"_s)
            .toString();
    }
    // The grid row of a field: its value as shown.
    QString Grade(const char* campo)
    {
        db::MemDataset& g = Form().Q_Grid;
        EXPECT_TRUE(g.Locate(u"NOME_CAMPO"_s, {rtl::Variant(QString::fromUtf8(campo))})) << campo;
        return g.FieldByName(u"VALOR_CAMPO"_s).AsString();
    }
};

// A paying bank without electronic remittance is not found and no tab shows.
TEST_F(FavorecidoPixTest, BancoSemRemessa)
{
    Executa(
        u"INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (356, 'BANCO REAL', 'CNAB 240')"_s);
    NovaLinha(341, "01");
    ASSERT_EQ(AbasVisiveis(), QStringList{u"TabItau"_s});
    ui::testing::DialogScript script;
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(356);
    script.expect(u"Banco não Localizado! Por favor, verifique!"_s).ofType(ui::mtError);
    EXPECT_THROW(Form().DBEdit2Exit(Form().DBEdit2), rtl::AbortException);
    EXPECT_EQ(AbasVisiveis(), QStringList{});
    // Enabled for remittance: its name, its layout and its tab.
    Executa(u"UPDATE KORDA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'S' WHERE CODIGO_BANCO = 356"_s);
    Form().DBEdit2Exit(Form().DBEdit2);
    EXPECT_EQ(FM("BANCO_MODALIDADE").AsString(), u"BANCO REAL"_s);
    EXPECT_EQ(AbasVisiveis(), QStringList{u"TabReal"_s});
    EXPECT_EQ(script.pending(), 0u);
}

// The demo's HSBC row of title 1520/1: its paying bank is found, its tab
// shows, and leaving the favoured party's CNPJ keeps every field.
TEST_F(FavorecidoPixTest, DemoHsbcEncontraOBancoPagador)
{
    hostdb::fillModalidadeBancosDemoData(*banco);
    hostdb::fillModalidadeBancosDemoRows(*banco);
    AbreTitulo(u"1520/1"_s);
    VaiPara(399, u"30"_s);
    QM().Edit();
    ui::testing::DialogScript script;
    Form().DBEdit2Exit(Form().DBEdit2);
    EXPECT_EQ(FM("BANCO_MODALIDADE").AsString(), u"HSBC BANK BRASIL S.A."_s);
    EXPECT_EQ(AbasVisiveis(), QStringList{u"TabHSBC"_s});
    FM("CNPJ_CPF_FAVORECIDO").SetAsString(u"60746948000112"_s);
    Sai("dbCnpjFavorecidoHSBC");
    Form().DBEdit2Exit(Form().DBEdit2);
    EXPECT_EQ(AbasVisiveis(), QStringList{u"TabHSBC"_s});
    EXPECT_EQ(FM("CNPJ_CPF_FAVORECIDO").AsString(), u"60746948000112"_s);
    EXPECT_EQ(script.pending(), 0u);
}

// The field grid shows a float with two decimals and the workstation's
// separator; only a value the user edits goes back into the row.
TEST_F(FavorecidoPixTest, GradeDeCampos)
{
    NovaLinha(341, "31");
    FM("CODIGO_BANCO_FORNECEDOR").SetAsInteger(237);
    FM("ID_TIPO_CODBAR").SetAsInteger(1);
    FM("VALOR_DOCUMENTO").SetAsFloat(12.345);
    FM("MOEDA").SetAsString(u"9"_s);
    Sai("dbtTipoCodBarItau");
    EXPECT_EQ(W<QLabel>("lblTipoCodBarItau")->text(), u"BOLETO BRADESCO"_s);
    EXPECT_EQ(Grade("VALOR_DOCUMENTO"), u"12,35"_s);
    EXPECT_EQ(Grade("CAMPO_LIVRE"), QString());
    Form().SetaValorCampoBoleto(true);
    EXPECT_DOUBLE_EQ(FM("VALOR_DOCUMENTO").AsFloat(), 12.345);
    EXPECT_TRUE(FM("CAMPO_LIVRE").IsNull());
    EXPECT_EQ(FM("MOEDA").AsString(), u"9"_s);
    Grade("VALOR_DOCUMENTO");
    Form().Q_Grid.Edit();
    Form().Q_Grid.FieldByName(u"VALOR_CAMPO"_s).SetAsString(u"12,35"_s);
    Form().SetaValorCampoBoleto(false);
    EXPECT_DOUBLE_EQ(FM("VALOR_DOCUMENTO").AsFloat(), 12.35);
    Grade("CAMPO_LIVRE");
    Form().Q_Grid.Edit();
    Form().Q_Grid.FieldByName(u"VALOR_CAMPO"_s).SetAsString(u"12345"_s);
    Form().SetaValorCampoBoleto(true);
    EXPECT_EQ(FM("CAMPO_LIVRE").AsString(), u"12345"_s);
    // The typed-line layout has its own rows; a type of another bank has no
    // description but its grid all the same.
    W<ui::DataRadioGroup>("rgTipoLayoutItau")->setItemIndex(1);
    ui::events(W("rgTipoLayoutItau")).OnClick(W("rgTipoLayoutItau"));
    EXPECT_EQ(Form().Q_Grid.RecordCount(), 6);
    FM("ID_TIPO_CODBAR").SetAsInteger(2);
    Sai("dbtTipoCodBarItau");
    EXPECT_EQ(W<QLabel>("lblTipoCodBarItau")->text(), QString());
    EXPECT_TRUE(Form().Q_Grid.Active());
    // No payee bank: the warning, and the focus on the bank.
    FM("CODIGO_BANCO_FORNECEDOR").Clear();
    ui::testing::DialogScript script;
    script.expect(u"Informe o banco do fornecedor/pagamento para continuar!"_s)
        .withTitle(u".:: Advertência ::."_s);
    EXPECT_THROW(Sai("dbtTipoCodBarItau"), rtl::AbortException);
}

// The boleto's bank proposes its default type once; a type chosen by hand
// stays while the bank does not change.
TEST_F(FavorecidoPixTest, TipoCodBarPadrao)
{
    NovaLinha(341, "31");
    Form().NovoCodBanco = 0;
    FM("CODIGO_BANCO_FORNECEDOR").SetAsInteger(341);
    Sai("dbtCodBancoFornItau");
    EXPECT_EQ(FM("ID_TIPO_CODBAR").AsInteger(), 2);
    EXPECT_EQ(W<QLabel>("lblBancoFornItau")->text(), u"ITAÚ UNIBANCO S.A."_s);
    FM("ID_TIPO_CODBAR").SetAsInteger(3);
    Sai("dbtCodBancoFornItau");
    EXPECT_EQ(FM("ID_TIPO_CODBAR").AsInteger(), 3);
    FM("CODIGO_BANCO_FORNECEDOR").SetAsInteger(237);
    Sai("dbtCodBancoFornItau");
    EXPECT_EQ(FM("ID_TIPO_CODBAR").AsInteger(), 1);
    EXPECT_EQ(Form().NovoCodBanco, 237);
}

// INSS codes: a known one fills its key and description, an unknown one
// clears them after the message.
TEST_F(FavorecidoPixTest, CodigoPagamentoInss)
{
    const struct {
        int banco;
        const char* modalidade;
        const char* edit;
    } casos[] = {
        {341, "17", "dbCODIGO_PARAMETRO_PAG_INSSItau"},
        {637, "17", "edtSofisaTributoCodPagamento"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.edit);
        NovaLinha(c.banco, c.modalidade);
        ui::testing::DialogScript script;
        FM("CODIGO_PARAMETRO_PAG_INSS").SetAsString(u"2100"_s);
        Sai(c.edit);
        EXPECT_EQ(FM("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 1);
        EXPECT_EQ(FM("DESCRICAO_PARAMETRO_PAG_INSS").AsString(), u"Empresas em Geral CNPJ"_s);
        FM("CODIGO_PARAMETRO_PAG_INSS").SetAsString(u"0"_s);
        Sai(c.edit);
        EXPECT_EQ(FM("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 1);
        FM("CODIGO_PARAMETRO_PAG_INSS").SetAsString(u"9999"_s);
        script.expect(u"Atenção! \rCódigo de Pagamento não localizado!"_s).ofType(ui::mtError);
        Sai(c.edit);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_TRUE(FM("ID_PARAMETRO_PAGAMENTO_INSS").IsNull());
        EXPECT_TRUE(FM("DESCRICAO_PARAMETRO_PAG_INSS").IsNull());
        EXPECT_EQ(FM("CODIGO_PARAMETRO_PAG_INSS").AsString(), u"9999"_s);
        QM().Cancel();
    }
}

// Unibanco's GPS list: the code lookup writes the code, the document
// lookup the identifier kind. Banco do Brasil: FGTS on a new row sets the
// taxpayer kind.
TEST_F(FavorecidoPixTest, GpsUnibancoEFgts)
{
    NovaLinha(409, "17");
    for (const auto& [botao, campo, esperado] :
         {std::tuple{"psqCodPagGPSUnb", "CODIGO_RECEITA_TRIBUTO", "2100"},
          std::tuple{"psqTipoDocUnb", "TIPO_DOCUMENTO", "3"}}) {
        ui::testing::DialogScript script;
        int linhas = 0;
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
            linhas = f.Query.RecordCount();
            EXPECT_TRUE(f.Query.Locate(f.Query.Fields(0).FieldName(), {rtl::Variant(2100)}));
            f.B_OK->click();
            return ui::mrNone;
        });
        W<QToolButton>(botao)->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(linhas, 76);
        EXPECT_EQ(FM(campo).AsString(), QString::fromUtf8(esperado));
    }
    QM().Cancel();
    NovaLinha(1, "31", "CNAB 240");
    FM("TIPO_CONTRIBUINTE").SetAsInteger(1);
    W<QCheckBox>("ckPagFGTSBB")->click();
    EXPECT_EQ(FM("PAGAMENTO_FGTS").AsInteger(), 1);
    EXPECT_EQ(FM("TIPO_CONTRIBUINTE").AsInteger(), 2);
}

// PIX keys: the telephone gets "+55" at its second digit, letters are
// discarded, each kind has its maximum length.
TEST_F(FavorecidoPixTest, ChavePix)
{
    NovaLinha(237, "45", "CNAB 240");
    auto* grupo = W<ui::DataRadioGroup>("cxDBRG_tipo_chave_pix");
    auto* chave = W<ui::DataMemo>("DBM_chave_pix");
    const int tamanhos[] = {14, 77, 14, 40};
    for (int i = 0; i < 4; ++i) {
        grupo->button(i)->click();
        EXPECT_EQ(chave->MaxLength(), tamanhos[i]) << i;
    }
    grupo->button(0)->click();
    chave->setPlainText(QString());
    QTest::keyClicks(chave, u"1a1"_s);
    EXPECT_EQ(chave->toPlainText(), u"+5511"_s);
    QTest::keyClicks(chave, u"9x8"_s);
    EXPECT_EQ(chave->toPlainText(), u"+551198"_s);
    grupo->button(2)->click();
    chave->setPlainText(QString());
    QTest::keyClicks(chave, u"12a3"_s);
    EXPECT_EQ(chave->toPlainText(), u"123"_s);
    // Itaú empties the key when the user changes its kind.
    QM().Cancel();
    NovaLinha(341, "45");
    FM("TIPO_CHAVE").SetAsString(u"02"_s);
    FM("CHAVE_PIX").SetAsString(u"a@b.com"_s);
    W<ui::DataRadioGroup>("cxTipoChave")->button(2)->click();
    EXPECT_TRUE(FM("CHAVE_PIX").IsNull());
}

// Banrisul: a key kind makes the account read-only, "Dados Bancários" gives
// it back.
TEST_F(FavorecidoPixTest, BanrisulContaPorTipoDeChave)
{
    NovaLinha(41, "45");
    auto* grupo = W<ui::DataRadioGroup>("ckb_Banrisul_tipo_chave_pix");
    grupo->button(0)->click();
    ui::events(grupo).OnClick(grupo);
    EXPECT_TRUE(ui::isReadOnly(W("dbAgFornBanrisul")));
    EXPECT_FALSE(W("btnBanrisulBancoFornecedor")->isEnabled());
    grupo->button(4)->click();
    ui::events(grupo).OnClick(grupo);
    EXPECT_FALSE(ui::isReadOnly(W("dbAgFornBanrisul")));
    EXPECT_TRUE(W("btnBanrisulBancoFornecedor")->isEnabled());
}

// "Atualizar Fornecedor": the account goes to the supplier with the row's
// save, agency and account as typed; nothing is written before the save.
TEST_F(FavorecidoPixTest, AtualizaFornecedorNaGravacao)
{
    AbreTitulo(u"1520/2"_s);
    VaiPara(341, u"01"_s);
    QM().Edit();
    FM("CODIGO_BANCO_FORNECEDOR").SetAsInteger(237);
    FM("CODIGO_AGENCIA_FORNECEDOR").SetAsString(u"0123"_s);
    FM("CONTA_CORRENTE_FORNECEDOR").SetAsString(u"0098765"_s);
    ui::testing::DialogScript script;
    script
        .expect(
            u"Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do "
            u"fornecedor?"_s)
        .answer(ui::mrYes);
    script.expect(u"Os dados serão atualizados no cadastro do fornecedor ao gravar a modalidade."_s);
    Form().B_AtualizaCadForn->click();
    EXPECT_EQ(Fornecedor("CODIGO_AGENCIA"), u"0350"_s);
    script.expect(u"Dados atualizados!"_s).ofType(ui::mtWarning);
    Form().Grava();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Fornecedor("CODIGO_BANCO"), u"237"_s);
    EXPECT_EQ(Fornecedor("CODIGO_AGENCIA"), u"0123"_s);
    EXPECT_EQ(Fornecedor("CONTA_CORRENTE_FORNECEDOR"), u"0098765"_s);
}

// Refusals: an account that is not digits, an e-mail key without an at
// sign, a user without the right to change the supplier.
TEST_F(FavorecidoPixTest, AtualizaFornecedorRecusado)
{
    const QString falha = u"Não foi possível atualizar os dados no cad. do forncedor!"_s;
    AbreTitulo(u"1520/2"_s);
    VaiPara(341, u"01"_s);
    QM().Edit();
    FM("CONTA_CORRENTE_FORNECEDOR").SetAsString(u"45871-4"_s);
    {
        ui::testing::DialogScript script;
        script.next().answer(ui::mrYes);
        script.expect(falha).ofType(ui::mtWarning);
        EXPECT_THROW(Form().B_AtualizaCadFornClick(nullptr), rtl::AbortException);
        EXPECT_EQ(Form().AtualizacaoFornecedor(),
                  TF_Titulo_Pagar_Detalhe_Modalidade::TAtualizaFornecedor::Nenhuma);
    }
    QM().Cancel();
    VaiPara(237, u"45"_s);
    QM().Edit();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(341);
    FM("CHAVE_PIX").SetAsString(u"financeiro.frigosul.com.br"_s);
    {
        ui::testing::DialogScript script;
        script.next().answer(ui::mrYes);
        script.expect(u"O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."_s);
        script.expect(falha).ofType(ui::mtWarning);
        EXPECT_THROW(Form().B_AtualizaCadFornClick(nullptr), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    Executa(u"INSERT INTO KORDA.DIREITO_FORMULARIO (USUARIO, FORMULARIO, ACAO, PERMITIDO) "
            u"VALUES ('*', 'F_Fornecedor', 'Alterar', 0)"_s);
    FM("CHAVE_PIX").SetAsString(u"financeiro@frigosul.com.br"_s);
    {
        ui::testing::DialogScript script;
        script.next().answer(ui::mrYes);
        script.expect(u"Usuário sem permissão para alterar o cadastro do fornecedor!"_s);
        script.expect(falha).ofType(ui::mtWarning);
        EXPECT_THROW(Form().B_AtualizaCadFornClick(nullptr), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(Fornecedor("CONTA_CORRENTE_FORNECEDOR"), u"0045871"_s);
    EXPECT_EQ(Fornecedor("CHAVE_PIX"), u"financeiro@frigosul.com.br"_s);
}

// The taxpayer kind "CNPJ" is "1" on Banco do Brasil's tax sheet and "2" on
// Itaú's; IPVA instalments at Itaú begin with DPVAT.
TEST_F(FavorecidoPixTest, ConteudoDasFolhasDeTributo)
{
    NovaLinha(1, "17", "CNAB 240");
    W<ui::DataRadioGroup>("rgTipoContribuinteTabTributoBB")->button(0)->click();
    EXPECT_EQ(FM("TIPO_CONTRIBUINTE").AsString(), u"1"_s);
    QM().Cancel();
    NovaLinha(341, "17");
    W<ui::DataRadioGroup>("rgTipoContribuinteTabTributoItau")->button(0)->click();
    EXPECT_EQ(FM("TIPO_CONTRIBUINTE").AsString(), u"2"_s);
    auto* parcelas = W<ui::DataRadioGroup>("rgParcelaIpvaTabIpvaItau");
    EXPECT_EQ(parcelas->Items().value(0), u"Pagamento de DPVAT"_s);
    parcelas->button(3)->click();
    EXPECT_EQ(FM("NUMERO_PARCELA_NOTIFICACAO").AsString(), u"3"_s);
    EXPECT_NE(W("dbRENAVAMTabIpvaItau"), nullptr);
    QM().Cancel();
    // Unibanco's reference number is not typed for a "DARF Simples".
    NovaLinha(409, "05");
    EXPECT_FALSE(W("dbeReferenciaTributoUnb")->isEnabled());
}

// A key of blanks only is no key: leaving it passes for the e-mail and the
// CPF/CNPJ kinds and keeps it as typed; a filled wrong one is refused.
TEST_F(FavorecidoPixTest, ChaveSoDeBrancosPassa)
{
    NovaLinha(237, "45", "CNAB 240");
    const struct {
        const char* tipo;
        const char* chave;
        const char* recusa; // empty: passes
    } casos[] = {
        {"02", "   ", ""},
        {"03", "  ", ""},
        {"02", "fornecedor.com", "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
        {"03", "123", "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        FM("TIPO_CHAVE").SetAsString(QString::fromUtf8(c.tipo));
        FM("CHAVE_PIX").SetAsString(QString::fromUtf8(c.chave));
        ui::testing::DialogScript script;
        const QString recusa = QString::fromUtf8(c.recusa);
        if (!recusa.isEmpty())
            script.expect(recusa).ofType(ui::mtError);
        bool abortou = false;
        try {
            Sai("DBM_chave_pix");
        } catch (const rtl::AbortException&) {
            abortou = true;
        }
        EXPECT_EQ(abortou, !recusa.isEmpty());
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(script.texts().size(), recusa.isEmpty() ? 0 : 1);
        EXPECT_EQ(FM("CHAVE_PIX").AsString(), QString::fromUtf8(c.chave)) << "kept as typed";
    }
}

// The purpose of a PIX payment offers the same seventeen entries at
// Bradesco (CNAB 240) and Sofisa, each with its layout's code.
TEST_F(FavorecidoPixTest, FinalidadesDoPixBradescoESofisa)
{
    const QStringList textos{u" Crédito em Conta"_s,
                             u"Pagamento de Aluguel/Condomínio"_s,
                             u"Pagamento de Duplicata/Títulos"_s,
                             u"Pagamento de Dividendos"_s,
                             u"Pagamento de Mensalidade Escolar"_s,
                             u"Pagamento de Salários"_s,
                             u"Pagamento a Fornecedores"_s,
                             u"Operações de Câmbios/Fundos/Bolsa de Valores"_s,
                             u"Repasse de Arrecadação/Pagamento de Tributos"_s,
                             u"Transferência Internacional em Real"_s,
                             u"DOC para Poupança"_s,
                             u"DOC para Depósito Judicial"_s,
                             u"Outros"_s,
                             u"Pagamento de bolsa auxílio"_s,
                             u"Remuneração à cooperado"_s,
                             u"Pagamento de honorários"_s,
                             u"Pagamento de prebenda (Remuneração a padres e sacerdotes)"_s};
    const QStringList codigos{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s,
                              u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"16"_s, u"17"_s, u"18"_s, u"19"_s};
    for (const char* nome : {"cxDBRG_tipo_do_pagamento", "ckb_sofisa_tipo_do_pagamento"}) {
        SCOPED_TRACE(nome);
        auto* grupo = W<ui::DataRadioGroup>(nome);
        ASSERT_NE(grupo, nullptr);
        EXPECT_EQ(grupo->Items(), textos);
        EXPECT_EQ(grupo->Values(), codigos);
    }
}

} // namespace
