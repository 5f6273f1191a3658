/*
 * Checks the lookups that tie an invoice to other records: incident reports, cattle orders, and
 * expense contracts with their instalments. Escolhe replaces the lookup window with a function
 * that records the statement, its bound values and its arguments and returns a fixed code;
 * Listados runs that statement again to see which rows were on offer. A test fills the tables,
 * calls Escolhe, presses the button and then reads the list and the motor's datasets or contract
 * fields. Listados has nothing to run until a lookup has been opened.
 */
#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"

namespace {

using documentos::Item;

// Incident reports of the issuer as customer, cattle orders and the
// instalments of an expense contract.
class VinculosDeParaTest : public BancoDeParaTest {
protected:
    void SetUp() override
    {
        BancoDeParaTest::SetUp();
        Carrega(documentos::NFe({Item{}}));
        Categoria(1);
    }
    // The function stays in place for later clicks until Escolhe is called again. `codigo` is
    // returned whether or not the statement lists it, so Listados has to be checked as well to
    // know that the row was on offer.
    void Escolhe(const QString& codigo)
    {
        motor->abrePesquisa5 = [this, codigo](const QString& sql, const TDeParaMotor::ValoresPesquisa& v,
                                              int coluna, int operador) {
            ultimaSQL = sql;
            valores = v;
            ultimaColuna = coluna;
            ultimoOperador = operador;
            return codigo;
        };
    }
    // The rows the last lookup's statement lists, with its bound values.
    QStringList Listados()
    {
        const auto q = AbreSQL(ultimaSQL, valores);
        QStringList ids;
        for (q->First(); !q->Eof(); q->Next())
            ids << q->Fields(0).AsString();
        return ids;
    }
    QString ultimaSQL;
    TDeParaMotor::ValoresPesquisa valores;
    int ultimaColuna = 0, ultimoOperador = 0;
};

TEST_F(VinculosDeParaTest, AnIssuerThatIsNoCustomerAddsNoReport)
{
    ui::testing::DialogScript script;
    script.expect(u"Cliente não encontrado! "_s).ofType(ui::mtWarning);
    Escolhe(u"1"_s);
    EXPECT_THROW(motor->btnAdicionaBOClick(), rtl::AbortException);
    EXPECT_TRUE(motor->RxMemoryBO.IsEmpty());
    EXPECT_EQ(motor->ClienteBOCodigo, 0);
}

// Customer 70 has the issuer's CGC and 71 names it as head office, so reports 1, 2 and 7 are
// offered. The others drop out: 3 belongs to another customer, 4 already has invoice 55, 5 has
// operation 'R' and 6 is of company 2. Report 1 has two items and is still listed once.
TEST_F(VinculosDeParaTest, ReportsOfTheCustomerAndItsHeadOfficeFamilyAreListedOnce)
{
    Executa(
        "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ID_ENTIDADE) VALUES "
        "(70, 'Fornecedor como cliente', '22222222000122', NULL, 10), (71, 'Filial', '22222222000299', "
        "'22222222000122', NULL), (72, 'Outro', '44444444000144', NULL, NULL)");
    Executa(
        "INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_CLIENTE, "
        "CODIGO_EMPRESA, NOTA_ENTRADA, OPERACAO, SEQUENCIAL_PEDIDO, GERA_RECEPCAO_FISICA, DATA) VALUES "
        "(1, 70, 1, 0, 'I', 900, 1, :d), (2, 71, 1, 0, 'P', 901, 0, :d), (3, 72, 1, 0, 'I', 902, 0, :d), "
        "(4, 70, 1, 55, 'I', 903, 0, :d), (5, 70, 1, 0, 'R', 904, 0, :d), (6, 70, 2, 0, 'I', 905, 0, :d), "
        "(7, 70, 1, 0, 'P', 906, 0, :d)",
        {rtl::Variant::fromDateTime(kEntrada)});
    Executa("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (11, 1, 5), (12, 1, 6), (21, 2, 5)");
    Executa("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
            "SEQUENCIAL_PEDIDO) VALUES (1, 1, 4321, 900)");
    Escolhe(u"1"_s);
    motor->btnAdicionaBOClick();
    EXPECT_TRUE(ultimaSQL.contains(u"/*PRG #1754*/"_s));
    EXPECT_EQ(ultimaColuna, 1);
    EXPECT_EQ(ultimoOperador, 1);
    EXPECT_EQ(Listados(), (QStringList{u"1"_s, u"2"_s, u"7"_s}));
    EXPECT_EQ(motor->ClienteBOCodigo, 70);
    ASSERT_EQ(motor->RxMemoryBO.RecordCount(), 1);
    const db::MemDataset& bo = motor->RxMemoryBO;
    // These texts are made from codes: a GERA_RECEPCAO_FISICA of 1 reads 'Sim' and operation 'I'
    // reads 'Integral'. Invoice 4321 is found through order 900, which the report and the outgoing
    // invoice share.
    EXPECT_EQ(bo.FieldByName(u"DESC_RECEPCAO_FISICA"_s).AsString(), u"Sim"_s);
    EXPECT_EQ(bo.FieldByName(u"TIPO_DEVOLUCAO"_s).AsString(), u"Integral"_s);
    EXPECT_EQ(bo.FieldByName(u"NF"_s).AsFloat(), 4321);
    EXPECT_EQ(bo.FieldByName(u"SEQUENCIAL_PEDIDO"_s).AsFloat(), 900);

    motor->btnAdicionaBOClick(); // the same report again
    EXPECT_EQ(motor->RxMemoryBO.RecordCount(), 1);

    // Report 7 is offered although it has no item rows; the lack is found once it is chosen, and
    // the report is not added.
    ui::testing::DialogScript script;
    script.expect(u"Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "_s);
    Escolhe(u"7"_s);
    EXPECT_THROW(motor->btnAdicionaBOClick(), rtl::AbortException);
    EXPECT_EQ(motor->RxMemoryBO.RecordCount(), 1);
}

// Order 81 is of company 2 and 83 of company 1, and both are offered; 82 drops out for its value
// of 0. The later order comes first. The second click answers 81 again and adds no second row. The
// farmer's name is reached from the order through the property, the PECUARISTA row and its entity.
TEST_F(VinculosDeParaTest, EveryCattleOrderWithAValueIsOfferedAndLinkedOnce)
{
    Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (30, 'João Pecuarista')");
    Executa("INSERT INTO KORDA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE) VALUES (3, 30)");
    Executa("INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_PECUARISTA) VALUES "
            "(4, 'Fazenda Boa Vista', 3)");
    Executa(
        "INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
        "ID_PROPRIEDADE_RURAL, DATA_EMISSAO, VALOR_TOTAL) VALUES (81, 2, 4, :a, 1500), (82, 1, 4, :b, 0), "
        "(83, 1, 4, :c, 300)",
        {rtl::Variant::fromDateTime(kEntrada - 5), rtl::Variant::fromDateTime(kEntrada - 4),
         rtl::Variant::fromDateTime(kEntrada - 3)});
    Escolhe(u"81"_s);
    motor->btnAdicionaOcAnimaisClick();
    EXPECT_EQ(Listados(), (QStringList{u"83"_s, u"81"_s}));
    EXPECT_EQ(ultimaColuna, 4);
    motor->btnAdicionaOcAnimaisClick();
    ASSERT_EQ(motor->RxMemoryOcAnimais.RecordCount(), 1);
    const db::MemDataset& gado = motor->RxMemoryOcAnimais;
    EXPECT_EQ(gado.FieldByName(u"PECUARISTA"_s).AsString(), u"João Pecuarista"_s);
    EXPECT_EQ(gado.FieldByName(u"PROPRIEDADE"_s).AsString(), u"Fazenda Boa Vista"_s);
    EXPECT_EQ(gado.FieldByName(u"VALOR_TOTAL"_s).AsFloat(), 1500);

    ui::testing::DialogScript script;
    script.expect(u"Confirma exclusão do registro selecionado?"_s).answer(ui::mrYes);
    motor->btnExcluiOcAnimaisClick();
    EXPECT_TRUE(motor->RxMemoryOcAnimais.IsEmpty());
}

// Contract 40 has two open instalments, 41 a paid one, and 42 an open one that invoice 77 already
// uses. Category 2 gets its expense contract flag here, so a test has to choose it after this
// SetUp for the motor to read it.
class ContratoDeParaTest : public VinculosDeParaTest {
protected:
    void SetUp() override
    {
        VinculosDeParaTest::SetUp();
        Executa("INSERT INTO KORDA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO) VALUES (1, 'Locação')");
        Executa(
            "INSERT INTO KORDA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) "
            "VALUES (40, 'Aluguel do galpão', 1, 500), (41, 'Tudo pago', 1, 500), (42, 'Usado', 1, 500)");
        // `:v1` is used several times for one bound value: the instalments fall due the day before
        // the entry date, except 402, due 30 days after it.
        Executa(
            "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, DATA_VENCIMENTO, "
            "VALOR, ID_CONTRATO, DATA_BAIXA) VALUES (401, '401/1', :v1, 1200.5, 40, NULL), "
            "(402, '401/2', :v2, 1300, 40, NULL), (411, '411/1', :v1, 50, 41, :v1), "
            "(421, '421/1', :v1, 70, 42, NULL)",
            {rtl::Variant::fromDateTime(kEntrada - 1), rtl::Variant::fromDateTime(kEntrada + 30)});
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                "SEQUENCIAL_TITULO_PAGAR) VALUES (77, 1, 421)");
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1 WHERE "
                "SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    }
};

// The contract is picked before the instalment, whose lookup refuses to open without one.
// Contracts 41 and 42 are not offered, having no instalment that is both open and unused. Leaving
// the emptied contract field also clears the description and the instalment's number, value and
// due date.
TEST_F(ContratoDeParaTest, AContractWithOpenInstalmentsIsPickedWithItsInstalment)
{
    Categoria(2);
    ASSERT_EQ(motor->contrato_despesa, 1);
    Escolhe(u"40"_s);
    motor->btnContratoClick();
    EXPECT_EQ(Listados(), QStringList{u"40"_s});
    EXPECT_EQ(motor->contrato.edtContrato, u"40"_s);
    EXPECT_EQ(motor->contrato.txtContrato, u"Aluguel do galpão"_s);

    Escolhe(u"401"_s);
    motor->btnParcelaClick();
    EXPECT_EQ(Listados(), (QStringList{u"402"_s, u"401"_s}));
    EXPECT_EQ(ultimaColuna, 2);
    EXPECT_EQ(motor->SeqTituloPagar, 401);
    EXPECT_EQ(motor->NumeroTitulo, u"401/1"_s);
    EXPECT_EQ(motor->contrato.edtParcela, u"401/1"_s);
    EXPECT_EQ(motor->contrato.txtValor, u"1.200,50"_s);
    EXPECT_EQ(motor->v_numero_titulo, u"401/1"_s);
    EXPECT_EQ(motor->contrato.edtDataVencimento.toDateTime(), kEntrada - 1);

    // Due the day before the entry date.
    ui::testing::DialogScript script;
    script.expect(
        u"Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do "
        u"título do contrato!"_s);
    EXPECT_THROW(motor->edtDataVencimentoExit(), rtl::AbortException);

    motor->contrato.edtContrato.clear();
    motor->edtContratoExit();
    EXPECT_TRUE(motor->contrato.edtParcela.isEmpty());
    EXPECT_TRUE(motor->contrato.txtValor.isEmpty());
    EXPECT_TRUE(motor->contrato.txtContrato.isEmpty());
    EXPECT_TRUE(motor->contrato.edtDataVencimento.isNull());
}

// The warnings are scripted in the order of the clicks. Escolhe would answer 40, so the empty
// fields at the end show that the refused lookup took no answer and that it cleared the contract
// typed before.
TEST_F(ContratoDeParaTest, WithoutSupplierOrContractTheLookupsRefuse)
{
    Categoria(2);
    ui::testing::DialogScript script;
    script.expect(u"É necessário informar o contrato antes de pesquisar a parcela!"_s).ofType(ui::mtWarning);
    script.expect(u"É necessário informar o fornecedor!"_s).ofType(ui::mtWarning);
    Escolhe(u"40"_s);
    EXPECT_THROW(motor->btnParcelaClick(), rtl::AbortException);
    motor->contrato.edtContrato = u"41"_s;
    motor->contrato.txtContrato = u"x"_s;
    motor->codFornec = 0;
    EXPECT_THROW(motor->btnContratoClick(), rtl::AbortException);
    EXPECT_TRUE(motor->contrato.edtContrato.isEmpty());
    EXPECT_TRUE(motor->contrato.txtContrato.isEmpty());
}

// A typed contract that does not qualify raises no error: the code stays in the field and the
// description stays empty. 41 fails because its instalment is paid, 42 because an invoice uses it.
TEST_F(ContratoDeParaTest, AContractWithoutOpenInstalmentsShowsNoDescription)
{
    Categoria(2);
    for (const char* numero : {"41", "42"}) {
        motor->contrato.edtContrato = QString::fromUtf8(numero);
        motor->edtContratoExit();
        EXPECT_TRUE(motor->contrato.txtContrato.isEmpty()) << numero;
        EXPECT_EQ(motor->contrato.edtContrato, QString::fromUtf8(numero));
    }
    // A new category forgets the contract.
    motor->contrato.edtContrato = u"40"_s;
    Categoria(1);
    EXPECT_TRUE(motor->contrato.edtContrato.isEmpty());
}

} // namespace
