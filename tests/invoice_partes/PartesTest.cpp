/*
 * Checks what leaving the header's partner, company, property and requester fields does to the
 * invoice. Each test sets a code on a new row, calls the matching exit handler and reads back the
 * descriptions, state, masks and cleared fields. Where a record is inactive or not allowed, the
 * warning is scripted first and the handler runs inside Aborta, since it ends in a silent abort.
 * What remains on the row after that abort differs by field, and the tests pin it down.
 */
#include "tests/invoice_partes/PartesFixture.h"

#include "module/framework/U_PesquisaGlobal5.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

TEST_F(PartesTest, FornecedorPorCodigoPreencheNomeUfCnpjELimpaClienteEContrato)
{
    NovaNota();
    // Client, contract and instalment date are filled beforehand so that their clearing by the
    // supplier load can be seen.
    F("CODIGO_CLIENTE").SetAsInteger(201);
    F("ID_CONTRATO").SetAsInteger(7);
    F("VENCIMENTO_PARCELA").SetAsDateTime(46000);
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    ui::testing::DialogScript script;
    // Besides loading the supplier, this exit remembers what was entered. Despite its name,
    // vCGCFornecedorold then holds the code as text, 101, and not the CNPJ 04252011000110.
    partes->DBEdit1Exit(partes->DBEdit1);

    EXPECT_EQ(F("CODIGO_FORNECEDOR").AsFloat(), 101);
    EXPECT_EQ(F("CODIGO_CLIENTE_FORNECEDOR").AsFloat(), 101);
    EXPECT_EQ(F("RAZAO_SOCIAL_FORNECEDOR").AsString(), u"FRIGOSUL CARNES E DERIVADOS LTDA"_s);
    EXPECT_EQ(F("NOME_CLIENTE_FORNECEDOR").AsString(), u"FRIGOSUL CARNES E DERIVADOS LTDA"_s);
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"MS"_s);
    EXPECT_EQ(F("CGC_FORNECEDOR").AsString(), u"04252011000110"_s);
    EXPECT_TRUE(F("CODIGO_CLIENTE").IsNull());
    EXPECT_TRUE(F("ID_CONTRATO").IsNull());
    EXPECT_TRUE(F("VENCIMENTO_PARCELA").IsNull());
    EXPECT_TRUE(script.texts().isEmpty());
    // The exit notes the code for the next entry and shows the real edits.
    EXPECT_EQ(editor->vCGCFornecedorold, u"101"_s);
    EXPECT_EQ(editor->v_codigo_fornecedor_old, 101);
    // isHidden reports the widget's own hidden flag, so it works although the editor window is
    // never shown here; isVisible would be false either way.
    EXPECT_TRUE(partes->edtCodTransparente->isHidden());
}

TEST_F(PartesTest, FornecedorInativoAvisaPalavraPorPalavraEAborta)
{
    NovaNota();
    F("CODIGO_FORNECEDOR").SetAsInteger(304);
    ui::testing::DialogScript script;
    // The message is matched word for word, including the space after the final exclamation mark.
    script
        .expect(
            u"Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s)
        .ofType(ui::mtError)
        .withButtons(ui::mbOK);
    EXPECT_TRUE(Aborta([&] { partes->DBEdit1Exit(partes->DBEdit1); }));
    // An inactive supplier is taken off the row completely, unlike an inactive client, whose typed
    // code is kept.
    EXPECT_TRUE(F("CODIGO_FORNECEDOR").IsNull());
    EXPECT_TRUE(F("RAZAO_SOCIAL_FORNECEDOR").IsNull());
    EXPECT_TRUE(F("CGC_FORNECEDOR").IsNull());
    // Noted also after the abort.
    EXPECT_EQ(editor->vCGCFornecedorold, QString());
}

TEST_F(PartesTest, CnpjCompartilhadoAbreAEscolhaEFicaComOEscolhido)
{
    NovaNota();
    // Only the CNPJ is filled, and two suppliers have it, so the exit cannot decide alone and must
    // open the choice.
    F("CGC_FORNECEDOR").SetAsString(u"11444777000161"_s);
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
        EXPECT_EQ(f.Query.RecordCount(), 2);
        EXPECT_TRUE(f.Query.Locate(u"Código"_s, {rtl::Variant(302)}));
        f.B_OK->click();
        return ui::mrNone;
    });
    partes->DBEdtCNPJPessoaExit(partes->DBEdtCNPJPessoa);
    EXPECT_EQ(script.pending(), 0u);
    // The CNPJ is the same for both, so the code, name and state are what prove that 302 was taken
    // and not simply the first match.
    EXPECT_EQ(F("CODIGO_FORNECEDOR").AsFloat(), 302);
    EXPECT_EQ(F("RAZAO_SOCIAL_FORNECEDOR").AsString(), u"COOPERATIVA AGRO SUL - DEPOSITO"_s);
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"PR"_s);
    EXPECT_EQ(F("CGC_FORNECEDOR").AsString(), u"11444777000161"_s);
}

TEST_F(PartesTest, CodigoVazioLimpaOCnpjENadaEncontra)
{
    NovaNota();
    F("CGC_FORNECEDOR").SetAsString(u"04252011000110"_s);
    ui::testing::DialogScript script;
    // The code's own exit decides by the code: with it empty, the filled CNPJ is cleared and not
    // used for a search.
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_TRUE(F("CGC_FORNECEDOR").IsNull());
    EXPECT_TRUE(F("CODIGO_FORNECEDOR").IsNull());
    EXPECT_TRUE(F("NOME_CLIENTE_FORNECEDOR").IsNull());
    // Both edits empty and unfocused: the placeholders are what shows.
    EXPECT_FALSE(partes->edtCodTransparente->isHidden());
    EXPECT_FALSE(partes->edtCNPJTransparente->isHidden());
}

TEST_F(PartesTest, EmpresaNaoPermitidaLimpaOCodigo)
{
    NovaNota();
    F("CODIGO_EMPRESA").SetAsInteger(99);
    ui::testing::DialogScript script;
    script.expect(u"Empresa não permitida ou não cadastrada!"_s).ofType(ui::mtError).withButtons(ui::mbOK);
    EXPECT_TRUE(Aborta([&] { partes->DBEdit5Exit(partes->DBEdit5); }));
    // The refused code is cleared on the row, which stays in edit, so company 2 can be entered
    // next without a new invoice.
    EXPECT_TRUE(F("CODIGO_EMPRESA").IsNull());

    F("CODIGO_EMPRESA").SetAsInteger(2);
    partes->DBEdit5Exit(partes->DBEdit5);
    EXPECT_EQ(F("RAZAO_SOCIAL_EMPRESA").AsString(), u"KORDA FRIGORIFICO FILIAL DOURADOS"_s);
    EXPECT_EQ(F("UF_EMPRESA").AsString(), u"MS"_s);
    EXPECT_EQ(F("CODIGO_PAIS").AsFloat(), 55);
}

TEST_F(PartesTest, ProdutorRuralAbrePropriedadeELevaAUfDaCidade)
{
    NovaNota();
    F("CODIGO_FORNECEDOR").SetAsInteger(303);
    ui::testing::DialogScript script;
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_FALSE(partes->panel_propriedade->isHidden());
    EXPECT_TRUE(partes->b_propriedade->isEnabled());
    // Before a property is chosen, the state is the partner's own, SP. Property 1 then replaces it
    // with its city's state, MS.
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"SP"_s);

    F("ID_PROPRIEDADE_RURAL").SetAsInteger(1);
    partes->DBEdit32Exit(partes->DBEdit32);
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"MS"_s);
    // A partner exit keeps the property's state, not the partner's.
    editor->vCGCFornecedorold = u"0"_s;
    // The remembered value was set to 0 so that 303 counts as a new entry and is loaded again.
    // Otherwise the state could stay MS merely because the exit had nothing to do.
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"MS"_s);
    EXPECT_EQ(F("ID_PROPRIEDADE_RURAL").AsFloat(), 1);

    // A supplier without property closes the panel and drops the invoice's property.
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_TRUE(partes->panel_propriedade->isHidden());
    EXPECT_FALSE(partes->b_propriedade->isEnabled());
    EXPECT_TRUE(F("ID_PROPRIEDADE_RURAL").IsNull());
    // Now MS is supplier 101's own state, since the property that gave the earlier MS has just
    // been dropped.
    EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), u"MS"_s);
}

TEST_F(PartesTest, MascarasPorPaisETipoDeEntidade)
{
    // The parameter row of company 1 is replaced so that the expected document mask is known
    // exactly.
    exec("DELETE FROM KORDA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = 1");
    exec("INSERT INTO KORDA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, MASCARA_NUMERO_DOCUMENTO) "
         "VALUES (1, '000000000;0;_')");
    exec("INSERT INTO KORDA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (55, 55, 'BRASIL (DDI)')");
    exec("UPDATE KORDA_VEN.ENTIDADE SET ID_PAIS = 55 WHERE ID_ENTIDADE = 9101");
    NovaNota();
    ui::testing::DialogScript script;
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    partes->DBEdit1Exit(partes->DBEdit1);
    // In this mask L takes a letter, 0 a digit and A a letter or digit, so ABC 1D23 fits.
    EXPECT_EQ(F("PLACA_VEICULO").EditMask, u"LLL 0A00"_s);
    EXPECT_EQ(F("NOTA_ENTRADA").EditMask, u"000000000;0;_"_s);
    // The parameter text is used unchanged for both typing and display, so the two properties must
    // agree.
    EXPECT_EQ(F("NOTA_ENTRADA").DisplayFormat, u"000000000;0;_"_s);

    F("CODIGO_FORNECEDOR").SetAsInteger(305); // a foreign entity ('E') of another country
    partes->DBEdit1Exit(partes->DBEdit1);
    // Runs on the same row after the masks were set, which proves that the exit removes them and
    // does not just skip setting them.
    EXPECT_EQ(F("PLACA_VEICULO").EditMask, QString());
    EXPECT_EQ(F("NOTA_ENTRADA").EditMask, QString());
    EXPECT_EQ(F("NOTA_ENTRADA").DisplayFormat, QString());
}

TEST_F(PartesTest, ClienteInativoAvisaEMantemOCodigoDigitado)
{
    exec("UPDATE KORDA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 9201");
    NovaNota(); // the new row's defaults put the editor in supplier mode
    // The switch rebinds the same two edits to the client columns, so DBEdit1Exit below checks the
    // client code and not the supplier's.
    partes->HabilitaFornecedorOuCliente(1);
    EXPECT_EQ(partes->Label1->text(), u"Cliente"_s);
    EXPECT_EQ(partes->DBEdit1->DataField(), u"CODIGO_CLIENTE"_s);
    EXPECT_EQ(partes->DBEdtCNPJPessoa->DataField(), u"CGC_CLIENTE"_s);
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    F("CODIGO_CLIENTE").SetAsInteger(201);
    ui::testing::DialogScript script;
    script
        .expect(
            u"Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s)
        .ofType(ui::mtError);
    EXPECT_TRUE(Aborta([&] { partes->DBEdit1Exit(partes->DBEdit1); }));
    // The typed client code survives the abort so that it can be corrected, while the supplier
    // code has already been cleared.
    EXPECT_EQ(F("CODIGO_CLIENTE").AsFloat(), 201);
    EXPECT_TRUE(F("CODIGO_FORNECEDOR").IsNull());
}

TEST_F(PartesTest, SolicitanteInativoAvisa)
{
    // The employee row has no active flag of its own here; the state comes from the entity it
    // refers to, so both rows are needed.
    exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (9401, 'ANTIGO COMPRADOR', 0)");
    exec("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES (40, 9401, "
         "'ANTIGO COMPRADOR')");
    NovaNota();
    F("CODIGO_FUNCIONARIO").SetAsInteger(40);
    ui::testing::DialogScript script;
    script.expect(
        u"Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s);
    EXPECT_TRUE(Aborta([&] { partes->DBEdit11Exit(partes->DBEdit11); }));
    // Name and code are both still there after the abort, so the warning must not undo the
    // description already filled.
    EXPECT_EQ(F("NOME").AsString(), u"ANTIGO COMPRADOR"_s);
    EXPECT_EQ(F("CODIGO_FUNCIONARIO").AsFloat(), 40);

    // An unknown employee raises no dialog, but the name must go, or ANTIGO COMPRADOR would stay
    // beside code 12345.
    F("CODIGO_FUNCIONARIO").SetAsInteger(12345);
    partes->DBEdit11Exit(partes->DBEdit11);
    EXPECT_TRUE(F("NOME").IsNull());
}
