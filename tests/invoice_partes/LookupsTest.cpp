/*
 * Checks the search forms behind the header's lookup buttons, and the partner and company exits
 * that follow a choice or a typed code. A lookup test queues the form's script first, then calls
 * the button's handler, which opens the form, takes the chosen row and runs the partner load, and
 * finally reads the invoice fields. The last test stands apart from the fixture and checks that
 * the demonstration database holds the rows these sections need.
 */
#include "tests/invoice_partes/PartesFixture.h"

#include "hostdb/DemoData.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Chooses the row whose column has the value, as a double click would.
std::function<ui::TModalResult(TF_PesquisaGlobal5&)> Escolhe(const QString& coluna, const rtl::Variant& valor)
{
    // Column and value are captured by copy because the function runs later, when the caller's
    // temporaries are gone. It returns mrNone since the click on OK has already closed the form
    // with its own result.
    return [coluna, valor](TF_PesquisaGlobal5& f) {
        EXPECT_TRUE(f.Query.Locate(coluna, {valor}));
        f.B_OK->click();
        return ui::mrNone;
    };
}

} // namespace

TEST_F(PartesTest, PesquisaDeFornecedorCarregaOEscolhidoPeloCodigo)
{
    NovaNota();
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>(Escolhe(u"Código"_s, rtl::Variant(103)));
    partes->b_fornecedorClick(partes->b_fornecedor);
    // Zero pending steps proves that the search form really opened and that the fields below come
    // from the choice made in it.
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F("CODIGO_FORNECEDOR").AsFloat(), 103);
    EXPECT_EQ(F("RAZAO_SOCIAL_FORNECEDOR").AsString(), u"TRANSPORTES D'AVILA LTDA"_s);
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"PR"_s);
    EXPECT_EQ(editor->codigo_fornecedor_pesquisa_lupa, 0);
    // The floor is the larger of 220 and the layout's own minimum: a hint of 180 gives 220, and a
    // hint of 260 gives 260.
    EXPECT_EQ(editor->Panel1->minimumHeight(), std::max(220, editor->Panel1->minimumSizeHint().height()))
        << "a floor that never crushes the rows";
    EXPECT_EQ(editor->Panel1->maximumHeight(), QWIDGETSIZE_MAX)
        << "the header grows to its rows' natural height";
}

TEST_F(PartesTest, OutroFornecedorNaPesquisaDescartaANotaDeOrigem)
{
    NovaNota();
    // The code is set without running the exit, so 102 is simply the supplier that the origin note
    // belongs to when 101 is chosen.
    F("CODIGO_FORNECEDOR").SetAsInteger(102);
    F("NOTA_COMPLEMENTO").SetAsInteger(555);
    F("SERIE_COMPLEMENTO").SetAsString(u"1"_s);
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>(Escolhe(u"Código"_s, rtl::Variant(101)));
    script.expect(u"A Nota Fiscal de origem informada não pertence a esse fornecedor!"_s)
        .ofType(ui::mtWarning)
        .withButtons(ui::mbYes);
    partes->b_fornecedorClick(partes->b_fornecedor);
    EXPECT_EQ(F("CODIGO_FORNECEDOR").AsFloat(), 101);
    // Number and series are dropped together, since half an origin reference would point at
    // nothing.
    EXPECT_TRUE(F("NOTA_COMPLEMENTO").IsNull());
    EXPECT_TRUE(F("SERIE_COMPLEMENTO").IsNull());

    // The same partner chosen again keeps the origin.
    F("NOTA_COMPLEMENTO").SetAsInteger(556);
    // No warning is scripted this time: 101 is already on the invoice, so the choice changes
    // nothing and origin 556 stays.
    script.expectForm<TF_PesquisaGlobal5>(Escolhe(u"Código"_s, rtl::Variant(101)));
    partes->b_fornecedorClick(partes->b_fornecedor);
    EXPECT_EQ(F("NOTA_COMPLEMENTO").AsFloat(), 556);
}

TEST_F(PartesTest, ClientePorCodigoMantemOContrato)
{
    NovaNota();
    // Must come after NovaNota, because inserting a row puts the editor back in supplier mode and
    // the exit would then read the supplier code.
    partes->HabilitaFornecedorOuCliente(1);
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    F("ID_CONTRATO").SetAsInteger(7);
    F("CODIGO_CLIENTE").SetAsInteger(201);
    ui::testing::DialogScript script;
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_EQ(F("CODIGO_CLIENTE_FORNECEDOR").AsFloat(), 201);
    EXPECT_EQ(F("RAZAO_SOCIAL_CLIENTE").AsString(), u"SUPERMERCADO CENTRAL LTDA"_s);
    EXPECT_EQ(F("CGC_CLIENTE").AsString(), u"45543915000181"_s);
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"MS"_s);
    // The client replaces the supplier, so code 101 goes, but contract 7 stays. Loading a
    // supplier, by contrast, clears the contract.
    EXPECT_TRUE(F("CODIGO_FORNECEDOR").IsNull());
    EXPECT_EQ(F("ID_CONTRATO").AsFloat(), 7);
    EXPECT_EQ(editor->v_codigo_cliente_old, 201);

    // Before the editor is shown the client load does nothing.
    editor->V_Carrega_CPF_CNPJ = false;
    F("CODIGO_CLIENTE").SetAsInteger(999);
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_EQ(F("RAZAO_SOCIAL_CLIENTE").AsString(), u"SUPERMERCADO CENTRAL LTDA"_s);
}

TEST_F(PartesTest, TrocaDeEmpresaVerificaAChaveDeNovo)
{
    // The document section's key edit, as the company exit finds it by name; its
    // exit (the key check) is counted here instead of run.
    auto* chave = editor->Controle<QWidget>(u"DBEdit_ChaveAcessoNFe");
    // Stops the test before the null pointer would be used to install the counting handler.
    ASSERT_NE(chave, nullptr);
    int verificacoes = 0;
    // The handler holds a reference to the local counter, so it must not be called after this
    // test's body ends.
    ui::events(chave).OnExit = [&](QObject*) { ++verificacoes; };
    NovaNota();
    // Both fields start with leftovers of an earlier key check, so the reset expected at the end
    // can be told from values that were never set.
    editor->FErroChaveAcessoSefaz = u"S"_s;
    editor->v_ChaveAcessoNfe = u"antiga"_s;
    F("CODIGO_EMPRESA").SetAsInteger(2);
    partes->DBEdit5Exit(partes->DBEdit5);
    EXPECT_EQ(verificacoes, 0); // no key yet

    F("CHAVE_ACESSO_NFE").SetAsString(u"50240104252011000110550010000007771000005439"_s);
    partes->DBEdit5Exit(partes->DBEdit5);
    // Exactly one check for the new company: the count goes from 0 to 1, and the error flag and
    // remembered key have been reset.
    EXPECT_EQ(verificacoes, 1);
    EXPECT_EQ(editor->FErroChaveAcessoSefaz, u"N"_s);
    EXPECT_TRUE(editor->v_ChaveAcessoNfe.isEmpty());
}

TEST_F(PartesTest, NotaDeOrigemTrazNumeroSerieEOFornecedor)
{
    NovaNota();
    ui::testing::DialogScript script;
    // The values are copied while the form is open, because its query cannot be relied on after it
    // closes. Taking them from the first row also keeps the test free of fixed demo numbers.
    rtl::Variant numero, serie, fornecedor;
    script.expectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& f) {
        EXPECT_GT(f.Query.RecordCount(), 0);
        f.Query.First();
        numero = f.Query.FieldByName(u"N° NF"_s).Value();
        serie = f.Query.FieldByName(u"Série"_s).Value();
        fornecedor = f.Query.FieldByName(u"Fornecedor"_s).Value();
        f.B_OK->click();
        return ui::mrNone;
    });
    referencias->b_NF_OrigemClick(referencias->b_NF_Origem);
    EXPECT_EQ(F("NOTA_COMPLEMENTO").AsFloat(), numero.toFloat());
    EXPECT_EQ(F("SERIE_COMPLEMENTO").AsString(), serie.toString());
    EXPECT_EQ(F("CODIGO_FORNECEDOR").AsFloat(), fornecedor.toFloat());
    // The partner exit loaded the origin's supplier.
    EXPECT_FALSE(F("RAZAO_SOCIAL_FORNECEDOR").IsNull());
}

// Uses TEST rather than the fixture, so it sees only what the demonstration setup loads and none
// of the fixture's fills.
TEST(PartesDemo, DadosDeDemonstracaoTemOsParceirosDasPartes)
{
    hostdb::registerDemoData();
    auto banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
    auto valor = [&](const char* sql) { return ValorSQL(*banco, QString::fromUtf8(sql)); };
    // Two suppliers sharing one CNPJ are what makes the editor open a choice instead of loading a
    // partner directly.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KORDA_MAT.FORNECEDOR WHERE CGC = '11444777000161'").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM KORDA_VEN.V_PROPRIEDADE_RURAL WHERE ID_ENTIDADE = 9303").toInt(),
              1);
    EXPECT_EQ(valor("SELECT ATIVA FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = 9304").toInt(), 0);
    EXPECT_EQ(
        valor("SELECT T.SEQUENCIAL_TRANSPORTADORA FROM KORDA_VEN.TRANSPORTADORA T "
              "JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = T.ID_ENTIDADE WHERE F.CODIGO_FORNECEDOR = 301")
            .toInt(),
        2);
    EXPECT_EQ(valor("SELECT ATIVO FROM KORDA_GER.EMPENHO WHERE CODIGO_EMPENHO = 11").toInt(), 0);
    // Account 310 has child accounts and 31010 has none, so both answers of the routine are
    // covered.
    EXPECT_EQ(valor("SELECT KORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(310) FROM DUAL").toInt(), 1);
    EXPECT_EQ(valor("SELECT KORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(31010) FROM DUAL").toInt(), 0);
}
