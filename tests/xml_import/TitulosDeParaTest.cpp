/*
 * Checks how the payment titles of an imported document are made, regenerated, edited and joined
 * with a supplier's advances. A test first fills the tables, because loading a document and
 * choosing a category read them, then calls Carrega and Categoria and compares the motor's
 * in-memory title dataset through Titulos(). The later tests use the advance selector form, which
 * works on the same motor, so what the form adds is read back from there. Dialogs are scripted
 * before the call that raises them.
 */
#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "module/xml_import/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/DataGrid.h"

namespace {

using documentos::Item;

class TitulosDeParaTest : public BancoDeParaTest {
protected:
    // Supplier 500's entity is a carrier with parcels 30 % at 10 days and
    // 70 % at 40 days; category 1 has freight and the system closes freight
    // financially.
    void ParcelasDoTransportador()
    {
        Executa("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
                "ID_TRANSP_PARAMETROS_REGRAS, CRITERIO_APROVACAO_PARCELAS) VALUES (1, 'Transportes Teste', "
                "10, 9, "
                "'T')");
        Executa("INSERT INTO KORDA_VEN.TRANSP_PARAMETROS_PARCELAS VALUES (9, 1, 30, 10), (9, 2, 70, 40)");
        Executa("INSERT INTO KORDA.CONFIG_KORDA (UTILIZA_FECHAMENTO_FIN_FRETE) VALUES (1)");
        Executa(
            "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    // An advance title of supplier 500, paid when `pago`.
    void Adiantamento(int seq, const char* numero, double valor, bool pago, int ordem = 0)
    {
        // The advance and its title share `seq` as their key, so a test can recognise the advance
        // by its title number. An `ordem` of 0 stores null for both the year and the number of the
        // order; another value is filed under 2025.
        Executa("INSERT INTO KORDA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, CODIGO_EMPRESA, "
                "CODIGO_FORNECEDOR, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR) VALUES (:1, 1, 500, :2, "
                ":3, :4)",
                {seq, ordem ? rtl::Variant(2025) : rtl::Variant(),
                 ordem ? rtl::Variant(ordem) : rtl::Variant(), valor});
        // `:1` appears twice and takes one bound value, which links the title to the advance just
        // inserted. A null DATA_BAIXA is what leaves it unpaid.
        Executa("INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, CODIGO_EMPRESA, "
                "CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, DATA_BAIXA, SITUACAO_APROVACAO, "
                "ID_ADIANTAMENTO_FORNECEDOR) VALUES (:1, 'A', 1, 500, :2, :3, :4, :5, 'A', :1)",
                {seq, QString::fromUtf8(numero), valor, rtl::Variant::fromDateTime(kEntrada - 20),
                 pago ? rtl::Variant::fromDateTime(kEntrada - 20) : rtl::Variant()});
    }
    // Amounts are compared exactly as doubles, so the expected values match only if the motor has
    // rounded to cents. `sequencial` is the title's own key for an advance, and a position counted
    // from 0 for a generated row.
    struct Titulo {
        double valor;
        QString vencimento;
        int aprovado, adiantamento, sequencial;
        bool operator==(const Titulo&) const = default;
    };
    // Walks the dataset itself and not a copy, so it moves the motor's cursor: the fields a test
    // reads right after it belong to the last row.
    std::vector<Titulo> Titulos()
    {
        std::vector<Titulo> t;
        db::MemDataset& d = motor->RxMTitulos;
        for (d.First(); !d.Eof(); d.Next())
            t.push_back({d.FieldByName(u"Valor"_s).AsFloat(), d.FieldByName(u"DataVencimento"_s).AsString(),
                         int(d.FieldByName(u"Aprovado"_s).AsInteger()),
                         int(d.FieldByName(u"Adiantamento"_s).AsInteger()),
                         int(d.FieldByName(u"Sequencial"_s).AsInteger())});
        return t;
    }
    // Moves the issue date from which the due dates are counted. The replacement is textual: if
    // the built document stopped carrying 2025-11-03, `dia` would be ignored without an error.
    static QString CTeDe(const QString& dia, const QString& cobr, const QString& total)
    {
        return documentos::CTe(cobr, total).replace(u"2025-11-03"_s, dia);
    }
};

// 100.01 splits into 30.00 (30 % is 30.003) and 70.01, so the cents still add up to the total.
// Counted from 01/03/2024, 10 days give 11/03 and 40 days give 10/04. The first parcel comes out
// approved, the second not.
TEST_F(TitulosDeParaTest, TheCarrierParcelsGiveTheCTeTitlesAndLockTheGrid)
{
    ParcelasDoTransportador();
    Carrega(CTeDe(u"2024-03-01"_s, {}, u"100.01"_s), u"CTE"_s);
    EXPECT_TRUE(motor->RxMTitulos.IsEmpty()); // no category yet: no parcel plan
    Categoria(1);
    EXPECT_EQ(Titulos(),
              (std::vector<Titulo>{{30.00, u"11/03/2024"_s, 1, 0, 0}, {70.01, u"10/04/2024"_s, 0, 0, 1}}));
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"RazaoSocial"_s).AsString(), u"Transportes Teste"_s);
    EXPECT_FALSE(motor->TitulosEditaveis);
    EXPECT_FALSE(motor->tela.sbTitulos);
    EXPECT_FALSE(motor->TituloEditavel());
    // Neither click may change a locked grid. The flags checked above matter, as an insertion
    // followed by a deletion would also leave 2 rows.
    motor->sbInserirTituloClick();
    motor->sbExcluirTituloClick();
    EXPECT_EQ(motor->RxMTitulos.RecordCount(), 2);
}

TEST_F(TitulosDeParaTest, ARuleWithoutParcelsGivesOneTitleOfTheWholeTotal)
{
    ParcelasDoTransportador();
    Executa("DELETE FROM KORDA_VEN.TRANSP_PARAMETROS_PARCELAS");
    Carrega(CTeDe(u"2024-03-01"_s, {}, u"100.01"_s), u"CTE"_s);
    Categoria(1);
    EXPECT_EQ(Titulos(), (std::vector<Titulo>{{100.01, u"01/03/2024"_s, 0, 0, 0}}));
}

// The paid advance of 30 is taken out of the first duplicate: 100.00 becomes 70 and 50.01 stays,
// so the three rows add up to 150.01. The duplicates state no due date and take the issue date,
// while the advance keeps its own, 19/11/2025.
TEST_F(TitulosDeParaTest, RegeneratingKeepsTheAdvancesAndTheDuplicatesTakeTheirOwnValues)
{
    Adiantamento(801, "AD-1", 30, true);
    ui::testing::DialogScript script;
    script
        .expect(
            u"Foi localizado um título de adiantamento lançado para esse fornecedor. Deseja adicionar esse "
            u"título na Nota Entrada?"_s)
        .answer(ui::mrYes);
    Carrega(
        CTeDe(u"2024-03-01"_s,
              u"<fat><nFat>1</nFat><vOrig>150.01</vOrig></fat><dup><nDup>1</nDup><vDup>100.00</vDup></dup>"
              u"<dup><nDup>2</nDup><vDup>50.01</vDup></dup>"_s,
              u"150.01"_s),
        u"CTE"_s);
    const std::vector<Titulo> esperados{
        {30, u"19/11/2025"_s, 1, 1, 801}, {70, u"01/03/2024"_s, 0, 0, 0}, {50.01, u"01/03/2024"_s, 0, 0, 1}};
    Categoria(1);
    EXPECT_EQ(Titulos(), esperados);
    EXPECT_TRUE(motor->TitulosEditaveis);
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"AdiantamentoDescricao"_s).AsString(), QString());

    motor->sbInserirTituloClick();
    EXPECT_EQ(motor->RxMTitulos.RecordCount(), 4);
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"NumeroDuplicata"_s).AsString(), u"0"_s);
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"RazaoSocial"_s).AsString(), u"Fornecedor Teste"_s);
    Categoria(1); // a manual row goes with the next regeneration
    EXPECT_EQ(Titulos(), esperados);

    ASSERT_TRUE(motor->RxMTitulos.Locate(u"Adiantamento"_s, {1}));
    EXPECT_FALSE(motor->TituloEditavel());
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"AdiantamentoDescricao"_s).AsString(), u"Adiantamento"_s);
}

// A `fat` without `dup` gives one title of the total, due on the issue date, and it may be
// deleted. An NF-e has its titles from the loading on: choosing a category leaves them as they are
// and the insert button adds nothing.
TEST_F(TitulosDeParaTest, TheInvoiceElementAloneIsOneTitleAndAnNFeKeepsItsTitles)
{
    Carrega(CTeDe(u"2024-03-01"_s, u"<fat><nFat>1</nFat><vOrig>150.00</vOrig></fat>"_s, u"150.00"_s),
            u"CTE"_s);
    Categoria(1);
    EXPECT_EQ(Titulos(), (std::vector<Titulo>{{150, u"01/03/2024"_s, 0, 0, 0}}));
    motor->RxMTitulos.First();
    motor->sbExcluirTituloClick();
    EXPECT_TRUE(motor->RxMTitulos.IsEmpty());

    Carrega(documentos::NFe({Item{}}, documentos::Dup(u"001"_s, u"2025-12-03"_s, u"100.00"_s)));
    const std::vector<Titulo> antes = Titulos();
    Categoria(1);
    EXPECT_EQ(Titulos(), antes);
    motor->sbInserirTituloClick();
    EXPECT_EQ(Titulos(), antes);
}

// The code is checked at the assignment, so 999 raises the error before a Post. The lookup then
// answers 501 as text, and the button's handler fills both the code and the name in the current
// row.
TEST_F(TitulosDeParaTest, TheSupplierColumnNamesTheSupplierOrRefusesAnUnknownCode)
{
    Carrega(documentos::NFe({Item{}}, documentos::Dup(u"001"_s, u"2025-12-03"_s, u"100.00"_s)));
    Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (501, 'Outro "
            "Fornecedor')");
    db::MemDataset& t = motor->RxMTitulos;
    t.First();
    t.Edit();
    try {
        t.FieldByName(u"Fornecedor"_s).SetAsFloat(999);
        FAIL() << "accepted";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Fornecedor não existe!"_s);
    }
    motor->abrePesquisa = [](const QString& sql, int) {
        EXPECT_TRUE(sql.contains(u"KORDA_MAT.FORNECEDOR"_s));
        return u"501"_s;
    };
    motor->FornecedorTituloButtonClick();
    EXPECT_EQ(t.FieldByName(u"RazaoSocial"_s).AsString(), u"Outro Fornecedor"_s);
    EXPECT_EQ(t.FieldByName(u"Fornecedor"_s).AsFloat(), 501);
}

// Brings up the selector over three advances of supplier 500, two paid and one open, for an
// invoice of 1000.00. The hook has to be set before loading, where the selector is called for; it
// just keeps the total, and SetUp then builds and shows the form itself.
class SeletorAdiantamentosTest : public TitulosDeParaTest {
protected:
    void SetUp() override
    {
        TitulosDeParaTest::SetUp();
        Adiantamento(901, "AD-600", 600, true, 1);
        Adiantamento(902, "AD-500", 500, true, 2);
        Adiantamento(903, "AD-NPG", 80, false, 3);
        ui::testing::DialogScript script;
        script
            .expect(u"Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os "
                    u"títulos para adicionar na Nota Entrada?"_s)
            .answer(ui::mrYes);
        motor = std::make_unique<TDeParaMotor>();
        motor->abreSeletorAdiantamentos = [this](double total) { totalDoSeletor = total; };
        Item item;
        item.vProd = u"1000.00"_s;
        motor->XMLDocument1 = documentos::NFe({item}, {}, u"1000.00"_s);
        motor->CodigoEmpresa = 1;
        motor->ExecutaWS(u"NFE"_s);
        motor->CarregaDadosNotaFiscal();
        seletor = std::make_unique<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3>(*motor);
        seletor->rVALOR_TOTAL = totalDoSeletor;
        seletor->FormShow(seletor.get());
    }
    void TearDown() override
    {
        // The form was built on a reference to the motor, so it goes before the base class tears
        // its part down.
        seletor.reset();
        TitulosDeParaTest::TearDown();
    }
    QStringList Listados()
    {
        db::Query& q = motor->Q_Titulo_Adiantamento();
        QStringList numeros;
        for (q.First(); !q.Eof(); q.Next())
            numeros << q.FieldByName(u"NUMERO_TITULO"_s).AsString();
        return numeros;
    }
    // -1 tells a hook that was not called from a total of zero.
    double totalDoSeletor = -1;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3> seletor;
};

// Rows are picked by their position in the list, counted from 1. Rows 1 and 2 make 600 + 500 =
// 1100, above 1000, and nothing is added. An advance just added leaves the list, so position 1
// means AD-500 in the next call and AD-600 again in the last one.
TEST_F(SeletorAdiantamentosTest, TwoAdvancesAboveTheTotalAreRefusedAndOneIsAdded)
{
    EXPECT_EQ(totalDoSeletor, 1000);
    EXPECT_EQ(Listados(), (QStringList{u"AD-600"_s, u"AD-500"_s, u"AD-NPG"_s}));
    EXPECT_TRUE(seletor->DBGrid1->ColumnByFieldName(u"OC"_s)->Visible);
    EXPECT_EQ(seletor->SomaValorAbertoSelecionados({1, 2}), 1100);
    ui::testing::DialogScript script;
    script
        .expect(u"Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor "
                u"total da nota!"_s)
        .ofType(ui::mtWarning);
    EXPECT_THROW(seletor->AdicionaSelecionados({1, 2}), rtl::AbortException);
    EXPECT_TRUE(motor->RxMTitulos.IsEmpty());

    seletor->AdicionaSelecionados({1});
    ASSERT_EQ(motor->RxMTitulos.RecordCount(), 1);
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"Valor"_s).AsFloat(), 600);
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"SequencialTitulo"_s).AsFloat(), 901);
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"Adiantamento"_s).AsInteger(), 1);
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"Aprovado"_s).AsInteger(), 1);
    EXPECT_EQ(Listados(), (QStringList{u"AD-500"_s, u"AD-NPG"_s}));

    // A second use lists the first one's advances again; choosing one adds nothing.
    seletor->AdicionaSelecionados({1});
    EXPECT_EQ(Listados(), (QStringList{u"AD-600"_s, u"AD-NPG"_s}));
    seletor->AdicionaSelecionados({1});
    EXPECT_EQ(motor->RxMTitulos.RecordCount(), 2);
}

// The rows are handled in the order given: AD-600 is already among the titles when the unpaid
// AD-NPG aborts the walk, and it is not taken back. Their sum, 680, is below 5000, so the total
// cannot be what stops them.
TEST_F(SeletorAdiantamentosTest, AnUnpaidAdvanceStopsTheWalkNamingItsTitle)
{
    ui::testing::DialogScript script;
    script
        .expect(u"O adiantamento não está liquidado! Efetue a liquidação deste título (AD-NPG) para poder "
                u"inclui-lo nos Vencimentos desta Nota!"_s)
        .ofType(ui::mtError);
    seletor->rVALOR_TOTAL = 5000;
    EXPECT_THROW(seletor->AdicionaSelecionados({1, 3}), rtl::AbortException);
    ASSERT_EQ(motor->RxMTitulos.RecordCount(), 1); // the advance before it stays
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"SequencialTitulo"_s).AsFloat(), 901);
    script.expect(u"ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"_s).ofType(ui::mtError);
    EXPECT_THROW(seletor->AdicionaSelecionados({}), rtl::AbortException);
}

// A single advance above the total is not refused as two are: AD-500 enters as 450, and the sum of
// the advances follows the reduced value.
TEST_F(SeletorAdiantamentosTest, OneAdvanceAboveTheTotalTakesTheTotal)
{
    seletor->rVALOR_TOTAL = 450;
    seletor->AdicionaSelecionados({2});
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"Valor"_s).AsFloat(), 450);
    EXPECT_EQ(motor->TotalAdiantamentos(), 450);
}

} // namespace
