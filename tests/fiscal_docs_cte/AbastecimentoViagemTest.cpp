/*
 * Checks the fuel orders of a trip, both as a generated report and through the manager's own print
 * command. SetUp stores one trip with five orders, of which two must be left out, and creates the
 * form that owns the report. Gera selects CT-e 10, reopens the order query and returns the
 * document for the page checks. The last test goes through the window instead, replaces the direct
 * printer and records the page count of each print. Both routes share the same rows, so a change
 * in SetUp affects the expected three pages in each.
 */
#include "CTeFixture.h"

#include "module/edoc_manager/prints/U_eDoc_AbastecimentoViagem.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/report/Document.h"
#include "platform/report/Generator.h"
#include "platform/report/Units.h"
#include "platform/report/testing/PageTexts.h"

#include <variant>

namespace {

using Script = ui::testing::DialogScript;

// Whether the page has the dotted cut line below the order.
bool LinhaDeCorte(const report::Document& d, int pagina)
{
    // A single dotted shape among the page's top-level items is enough; its position is not
    // checked, so another dotted shape would count as a cut line too.
    for (const report::PageItem& item : d.pages.at(pagina).items)
        if (const auto* s = std::get_if<report::ShapeItem>(&item); s && s->penStyle == Qt::DotLine)
            return true;
    return false;
}

// Trip 5 of CT-e 10 with truck 30 (diesel), driver OPERADOR and fuel
// orders 101 (fill the tank), 102 (150 litres) and 103 at station 80; order
// 104 cancelled and 105 already on an incoming invoice.
class AbastecimentoViagemTest : public CTeTest {
protected:
    // CT-e 11 is created like CT-e 10 but never linked to a trip, which gives the last test a
    // document without orders.
    void SetUp() override
    {
        CTeTest::SetUp();
        CTe(10, QStringLiteral("A"), 10);
        CTe(11, QStringLiteral("A"), 11);
        exec(QStringLiteral(
            "UPDATE KORDA_VEN.ENTIDADE SET ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = "
            "'CENTRO', CIDADE = 'UBERLANDIA', UF = 'MG', TELEFONE = '(34) 3333-0000', "
            "RG_INSCRICAO = '0012345', CPF_CNPJ = '12345678000199' WHERE ID_ENTIDADE = 60"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (61, 'JOSE "
                            "MOTORISTA', '12345678901')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (62, 'GERENTE FROTA')"));
        // The trip names its driver by employee code 5, which leads to entity 61, where the CPF
        // 12345678901 is stored; it is printed as 123.456.789-01.
        exec(QStringLiteral(
            "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES (5, "
            "61, 'JOSE MOTORISTA')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (900, 'DIESEL S10')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, PLACA, CODIGO_MATERIAL) VALUES (30, "
            "'ABC1D23', 900)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CIDADE, UF) VALUES "
            "(80, 'POSTO ESTRADA', 'ARAGUARI', 'MG')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, EMITENTE_ID_ENTIDADE, "
            "CODIGO_VEICULO) VALUES (5, 1, 60, 30)"));
        // This row ties trip 5 to CT-e 10 and names entity 62 as the manager printed on the order.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
            "SEQUENCIAL_NOTA_SAIDA, GERENTE_ID_ENTIDADE) VALUES (1, 5, 10, 0, 62)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CTE_VIAGEM_MOTORISTA (ID_CTE_VIAGEM_MOTORISTA, ID_CTE_VIAGEM, "
            "CODIGO_FUNCIONARIO) VALUES (1, 5, 5)"));
        // Inserted out of sequence on purpose of the page checks: ids 1, 2 and 3 carry numbers
        // 103, 101 and 102, yet the pages must come as 101, 102, 103, so sorting by id would fail.
        Ordem(1, 103, QStringLiteral("80"));
        Ordem(2, 101, QStringLiteral("0"), QStringLiteral("1"));
        Ordem(3, 102, QStringLiteral("150"));
        Ordem(4, 104, QStringLiteral("50"));
        Ordem(5, 105, QStringLiteral("60"));
        // Order 104 gets a cancellation date and 105 an incoming invoice. Five orders less these
        // two leave the three pages expected below.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET DATA_CANCELAMENTO = SYSDATE WHERE "
                            "CODIGO_ORDEM_ABASTECIMENTO = 104"));
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = 7 WHERE "
                            "CODIGO_ORDEM_ABASTECIMENTO = 105"));
        f = std::make_unique<TF_eDoc>(banco.get());
    }
    void TearDown() override
    {
        // The form works on the database, so it is destroyed before the base class tears its part
        // down.
        f.reset();
        CTeTest::TearDown();
    }
    // Quantity and tank flag go into the statement unquoted and must be numeric text. The last arg
    // call fills %3 and %4 together, after id and number have taken %1 and %2.
    void Ordem(int id, int numero, const QString& litros, const QString& completa = QStringLiteral("0"))
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, "
                            "ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO, CODIGO_FORNECEDOR, QUANTIDADE, "
                            "COMPLETAR_TANQUE) VALUES (%1, 5, %2, 80, %3, %4)")
                 .arg(id)
                 .arg(numero)
                 .arg(litros, completa));
    }
    // The query is closed and opened again after list 5 changes, so that the report is generated
    // from the rows of CT-e 10 and not from an earlier result.
    report::Document Gera()
    {
        LimpaClausulaIn(5);
        InsereClausulaIn(5, rtl::Variant(10));
        TAbastecimentoViagem& a = f->abastecimentoViagem();
        a.Q_CTE_Viagem_Abastecimento().Close();
        a.Q_CTE_Viagem_Abastecimento().Open();
        return report::generate(a.ppRViagemAbastecimento());
    }

    std::unique_ptr<TF_eDoc> f;
    Script script;
};

TEST_F(AbastecimentoViagemTest, UmaPaginaPorOrdemAbertaComCorteNasImpares)
{
    const report::Document d = Gera();
    ASSERT_EQ(d.pageCount(), 3);
    EXPECT_EQ(d.page.paper, QPageSize::Custom);
    // Half an A4 sheet: 297 / 2 = 148.5 high at the full width of 210. The cut line is therefore
    // expected on the first and third pages, indexes 0 and 2, but not on the second.
    EXPECT_EQ(d.page.customSizeMm, QSizeF(210.0, 148.5));
    const QStringList primeira = report::testing::pageTexts(d, 0);
    for (const QString& esperado :
         {QStringLiteral("ORDEM DE ABASTECIMENTO"), QStringLiteral("00101"),
          QStringLiteral("COMPLETAR O TANQUE"), QStringLiteral("POSTO ESTRADA"),
          QStringLiteral("ARAGUARI - MG"), QStringLiteral("ABC1D23"), QStringLiteral("JOSE MOTORISTA"),
          QStringLiteral("123.456.789-01"), QStringLiteral("DIESEL S10"),
          QStringLiteral("Motorista: JOSE MOTORISTA"), QStringLiteral("CPF: 123.456.789-01"),
          QStringLiteral("GERENTE FROTA"), QStringLiteral("CNPJ: 12.345.678/0001-99 Insc. Estadual: 0012345"),
          QStringLiteral("RUA DAS FLORES, 100, CENTRO, UBERLANDIA - MG."),
          QStringLiteral("Fone: (34) 3333-0000")})
        EXPECT_TRUE(primeira.contains(esperado)) << esperado.toStdString() << "\n"
                                                 << primeira.join(u'\n').toStdString();
    EXPECT_TRUE(report::testing::pageTexts(d, 1).contains(QStringLiteral("150 LITROS")));
    EXPECT_TRUE(report::testing::pageTexts(d, 2).contains(QStringLiteral("00103")));
    EXPECT_TRUE(LinhaDeCorte(d, 0));
    EXPECT_FALSE(LinhaDeCorte(d, 1));
    EXPECT_TRUE(LinhaDeCorte(d, 2));
}

TEST_F(AbastecimentoViagemTest, ViagemSemMotoristaMantemAsLegendas)
{
    exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE_VIAGEM_MOTORISTA"));
    const QStringList t = report::testing::pageTexts(Gera(), 0);
    // The list is searched for whole texts, so the captions must stand alone with their trailing
    // space and nothing after it.
    EXPECT_TRUE(t.contains(QStringLiteral("Motorista: ")));
    EXPECT_TRUE(t.contains(QStringLiteral("CPF: ")));
}

TEST_F(AbastecimentoViagemTest, ImprimeOsMarcadosOuAvisaQueNaoHaDados)
{
    std::vector<int> paginas;
    // The lambda writes to the local paginas by reference, so the earlier printer is put back
    // after the window closes, before that vector goes out of scope.
    const TImpressoraDireta anterior =
        DefineImpressoraDireta([&](const report::Document& d) { paginas.push_back(d.pageCount()); });
    LimpaClausulaIn(15);
    for (int id : {10, 11})
        InsereClausulaIn(15, rtl::Variant(id));
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        db::Query& lista = t.nucleo().Q_Cte();
        // Only CT-e 11, without a trip: nothing to print.
        EXPECT_TRUE(lista.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(11)}));
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
        lista.Post();
        script.expect(QStringLiteral("Não foi Encontrado Dados para a Impressão!")).ofType(ui::mtWarning);
        t.previewAbastecimentoViagem(true);
        EXPECT_TRUE(paginas.empty());
        EXPECT_TRUE(lista.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(10)}));
        lista.Edit();
        // CT-e 11 is still ticked from the first attempt, so this run covers both documents: the
        // one without a trip adds no page and causes no second warning.
        lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
        lista.Post();
        t.previewAbastecimentoViagem(true);
        return ui::mrOk;
    });
    f->gerenciarCTe();
    DefineImpressoraDireta(anterior);
    EXPECT_EQ(script.pending(), 0u);
    // One entry of 3 means that the orders reach the printer as a single document, not as three
    // separate prints.
    EXPECT_EQ(paginas, std::vector<int>{3});
}

} // namespace
