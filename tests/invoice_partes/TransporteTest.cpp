#include "tests/invoice_partes/PartesFixture.h"

#include "platform/ui/PageControl.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QList<int> Codigos(db::Query& q)
{
    QList<int> codigos;
    for (q.First(); !q.Eof(); q.Next())
        codigos << int(q.FieldByName(u"CODIGO_MODALIDADE_FRETE"_s).AsInteger());
    return codigos;
}

} // namespace

class TransporteTest : public PartesTest {
protected:
    // A CT-e being typed, its transport tab open.
    void NovoCTe()
    {
        NovaNota();
        F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"57"_s);
        if (editor->PageControl2)
            editor->PageControl2->setTabVisible(u"tbsTransporte"_s, true);
        transporte->HabilitaTransporte();
    }
};

// The carrier is the one of the partner's own entity: supplier 301's entity
// 9301 has carrier 2, and no entity has the id 301.
TEST_F(TransporteTest, CTeNovoTomaATransportadoraDoParceiro)
{
    NovoCTe();
    F("CODIGO_FORNECEDOR").SetAsInteger(301);
    ui::testing::DialogScript script;
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(F("SEQUENCIAL_TRANSPORTADORA").AsFloat(), 2);
    EXPECT_EQ(F("RAZAO_SOCIAL").AsString(), u"COOPERATIVA AGRO SUL - MATRIZ"_s);
    EXPECT_EQ(F("PLACA_VEICULO").AsString(), u"HQW4B21"_s);
    EXPECT_EQ(F("UF_PLACA").AsString(), u"MS"_s);

    // A partner without carrier registration takes the carrier away.
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    partes->DBEdit1Exit(partes->DBEdit1);
    EXPECT_TRUE(F("SEQUENCIAL_TRANSPORTADORA").IsNull());
    EXPECT_TRUE(F("RAZAO_SOCIAL").IsNull());
}

TEST_F(TransporteTest, CTeAlteradoPerguntaAntesDeTrocarATransportadora)
{
    nota().First();
    nota().Edit();
    F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"57"_s);
    F("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(1);
    if (editor->PageControl2)
        editor->PageControl2->setTabVisible(u"tbsTransporte"_s, true);
    transporte->HabilitaTransporte();
    editor->v_codigo_fornecedor_old = F("CODIGO_FORNECEDOR").AsFloat();
    editor->v_codigo_cliente_old = F("CODIGO_CLIENTE").AsFloat();
    editor->vCGCFornecedorold.clear();

    F("CODIGO_CLIENTE").Clear();
    F("CODIGO_FORNECEDOR").SetAsInteger(301);
    {
        ui::testing::DialogScript script;
        script.expect(u"Deseja alterar a Transportadora da aba de Transporte ?"_s)
            .ofType(ui::mtConfirmation)
            .withButtons(ui::mbYesNo)
            .answer(ui::mrNo);
        partes->DBEdit1Exit(partes->DBEdit1);
        EXPECT_EQ(F("SEQUENCIAL_TRANSPORTADORA").AsFloat(), 1);
    }
    F("CODIGO_FORNECEDOR").SetAsInteger(302);
    partes->DBEdit1Exit(partes->DBEdit1); // 302's entity has no carrier
    EXPECT_TRUE(F("SEQUENCIAL_TRANSPORTADORA").IsNull());
    F("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(1);
    F("CODIGO_FORNECEDOR").SetAsInteger(301);
    {
        ui::testing::DialogScript script;
        script.expect(u"Deseja alterar a Transportadora da aba de Transporte ?"_s).answer(ui::mrYes);
        partes->DBEdit1Exit(partes->DBEdit1);
        EXPECT_EQ(F("SEQUENCIAL_TRANSPORTADORA").AsFloat(), 2);
    }
}

TEST_F(TransporteTest, TransportadoraDesconhecidaAvisaEAborta)
{
    NovoCTe();
    F("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(999);
    ui::testing::DialogScript script;
    script.expect(u"Tranportadora não encontrada ou não cadastrada!"_s)
        .ofType(ui::mtWarning)
        .withButtons(ui::mbOK);
    EXPECT_TRUE(Aborta([&] { transporte->DBEdit13Exit(transporte->DBEdit13); }));
    EXPECT_EQ(F("SEQUENCIAL_TRANSPORTADORA").AsFloat(), 999);

    // Cleared code: the name goes without a lookup.
    F("RAZAO_SOCIAL").SetAsString(u"ALGUMA"_s);
    F("SEQUENCIAL_TRANSPORTADORA").Clear();
    transporte->DBEdit13Exit(transporte->DBEdit13);
    EXPECT_TRUE(F("RAZAO_SOCIAL").IsNull());
}

TEST_F(TransporteTest, TransportadoraInativaAvisaEAborta)
{
    exec("UPDATE KORDA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 9103");
    NovoCTe();
    F("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(1);
    ui::testing::DialogScript script;
    script.expect(
        u"Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "_s);
    EXPECT_TRUE(Aborta([&] { transporte->DBEdit13Exit(transporte->DBEdit13); }));
    EXPECT_EQ(F("SEQUENCIAL_TRANSPORTADORA").AsFloat(), 1);
}

TEST_F(TransporteTest, ModalidadesDeFretePorVersaoDoLeiaute)
{
    exec("INSERT INTO KORDA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES (5, "
         "'OUTRA'), "
         "(6, 'MAIS UMA')");
    exec("DELETE FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    exec("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE) VALUES (1, '3.10')");
    nota().First();
    db::Query& q = transporte->Q_ModalidadeFrete;
    q.Close();
    q.Open();
    EXPECT_EQ(Codigos(q), (QList<int>{0, 1, 2, 3, 4, 9}));
    q.First();
    EXPECT_EQ(q.FieldByName(u"CODIGO"_s).AsString(), u"C"_s);
    EXPECT_EQ(q.FieldByName(u"DESCRICAO"_s).AsString(),
              u"0 - Contratação do Frete por conta do Remetente (CIF)"_s);
    q.Next();
    EXPECT_EQ(q.FieldByName(u"CODIGO"_s).AsString(), u"F"_s);
    q.Next();
    EXPECT_EQ(q.FieldByName(u"CODIGO"_s).AsString(), u"2"_s);

    exec("UPDATE KORDA_VEN.PARAMETROS SET VERSAO_XML_NFE = NULL WHERE CODIGO_EMPRESA = 1");
    q.Close();
    q.Open();
    EXPECT_EQ(Codigos(q), (QList<int>{0, 1, 2, 3, 4, 9}));

    exec("UPDATE KORDA_VEN.PARAMETROS SET VERSAO_XML_NFE = '4.00' WHERE CODIGO_EMPRESA = 1");
    q.Close();
    q.Open();
    EXPECT_EQ(Codigos(q), (QList<int>{0, 1, 2, 3, 4, 5, 6, 9}));
}

TEST_F(TransporteTest, ModeloDeTransporteAplicaOsPadroesDaCategoria)
{
    exec("INSERT INTO KORDA_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO, DESCRICAO, "
         "UTILIZA_PLACA) "
         "VALUES (7, '7', 'RODOVIARIO', 1)");
    exec("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = 'F', ID_MODALIDADE_TRANSPORTE = 7 "
         "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NovoCTe();
    F("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(1);
    editor->v_sequencial_categoria_entrada_old = 0;
    editor->v_codigo_modelo_documento_old.clear();
    ui::testing::DialogScript script;
    transporte->ConfiguraTransportePorModelo();
    EXPECT_EQ(F("TIPO_FRETE").AsString(), u"F"_s);
    EXPECT_EQ(F("CODIGO_MODALIDADE_TRANSPORTE").AsString(), u"7"_s);
    EXPECT_EQ(F("ID_MODALIDADE_TRANSPORTE").AsFloat(), 7);
    EXPECT_EQ(F("DESCRICAO_MODALIDADE_TRANSP").AsString(), u"RODOVIARIO"_s);
    EXPECT_TRUE(transporte->b_transportadora->isEnabled());

    // Unchanged category and model keep what was typed.
    F("TIPO_FRETE").SetAsString(u"C"_s);
    editor->v_sequencial_categoria_entrada_old = 1;
    editor->v_codigo_modelo_documento_old = u"57"_s;
    transporte->ConfiguraTransportePorModelo();
    EXPECT_EQ(F("TIPO_FRETE").AsString(), u"C"_s);
}
