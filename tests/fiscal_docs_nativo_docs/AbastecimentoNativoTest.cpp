/*
 * Prints the fuel orders of a trip from the documents dialog of its CT-e and checks the pages that
 * reach the direct printer. SetUp builds the trip and swaps that printer for a collector that
 * keeps each document in impressos. ImprimeAbastecimento goes from the CT-e tab through the dialog
 * to the print click, and Pagina reduces a page to its order numbers and cut lines, so that a
 * layout can be compared as a short list.
 */
#include "tests/fiscal_docs_nativo_cte/CTeNativoFixture.h"

#include "module/framework/U_Preview.h"
#include "module/printing/U_ModeloDocumento.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/report/Document.h"

#include <QCheckBox>
#include <QToolButton>

#include <variant>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// CT-e 10 of trip 5 with three open fuel orders (101 to 103) and a
// cancelled one.
class AbastecimentoNativoTest : public CTeNativoTest {
protected:
    void SetUp() override
    {
        CTeNativoTest::SetUp();
        CTe(10, 10, u"A"_s);
        exec(u"INSERT INTO KORDA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) "
             u"VALUES (1, 'FRETE', 0)"_s);
        exec(u"UPDATE KORDA_FIS.CTE SET ID_CATEGORIA_CTE = 1 WHERE ID_CTE = 10"_s);
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (60, 'TRANSPORTES "
             u"KORDA', '12345678000199')"_s);
        exec(u"INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, PLACA) VALUES (30, 'ABC1D23')"_s);
        exec(u"INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CIDADE, UF) VALUES "
             u"(80, 'POSTO ESTRADA', 'ARAGUARI', 'MG')"_s);
        exec(u"INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, EMITENTE_ID_ENTIDADE, "
             u"CODIGO_VEICULO) VALUES (5, 1, 60, 30)"_s);
        exec(u"INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
             u"SEQUENCIAL_NOTA_SAIDA) VALUES (1, 5, 10, 0)"_s);
        // QString::arg fills the lowest mark first, so i goes to %1 and 100 + i to %2: rows 1 to 4
        // carry orders 101 to 104.
        for (int i = 1; i <= 4; ++i)
            exec(u"INSERT INTO KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, "
                 u"ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO, CODIGO_FORNECEDOR, QUANTIDADE, "
                 u"COMPLETAR_TANQUE) VALUES (%1, 5, %2, 80, 100, 0)"_s.arg(i)
                     .arg(100 + i));
        exec(u"UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET DATA_CANCELAMENTO = SYSDATE "
             u"WHERE CODIGO_ORDEM_ABASTECIMENTO = 104"_s);
        // The former printer is returned here and must be kept: the collector holds this, so
        // without the restore in TearDown a later print would call into a destroyed fixture.
        anterior = DefineImpressoraDireta([this](const report::Document& d) { impressos.push_back(d); });
    }
    void TearDown() override
    {
        DefineImpressoraDireta(anterior);
        CTeNativoTest::TearDown();
    }
    // The fuel orders printed from the documents dialog of the CT-e tab.
    void ImprimeAbastecimento(const std::function<void(ui::testing::DialogScript&)>& depois = {})
    {
        NaAbaCTe({10}, [&](TF_eDoc_Nativo& t, ui::testing::DialogScript& script) {
            script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos& d) {
                EXPECT_TRUE(d.chkAbastecimento->isEnabled());
                EXPECT_TRUE(d.chkAbastecimento->isChecked());
                // Runs before the completion message is queued, so a warning added here is
                // expected ahead of it. The completion message is expected in both tests, even
                // when nothing was printed.
                if (depois)
                    depois(script);
                script.expect(QString::fromUtf16(MsgProcessoConcluido));
                // Called directly with the print button as sender; the resulting document lands in
                // impressos and no preview form is expected.
                d.B_VisualizaClick(d.B_Imprime);
                return ui::mrOk;
            });
            t.btnDocumentosClick(t.btnDocumentos);
            // Counted while the CT-e window is still open and checked by the test afterwards: one
            // ticked CT-e leaves one key.
            chave16 = Valor(u"SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 16"_s);
        });
    }
    // The fuel order numbers and cut lines of a page, top to bottom.
    static QStringList Pagina(const report::Document& d, int pagina)
    {
        QStringList r;
        for (const report::PageItem& item : d.pages.at(std::size_t(pagina)).items) {
            // The prefix fits orders 100 to 109 padded to five digits, such as 00101. A test order
            // 110 would read 00110 and be missed, so new orders must stay in that range or the
            // prefix must change.
            if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text.startsWith(u"0010"_s))
                r << t->text;
            else if (const auto* l = std::get_if<report::ShapeItem>(&item); l && l->penStyle == Qt::DotLine)
                r << u"---"_s;
        }
        return r;
    }

    std::vector<report::Document> impressos;
    TImpressoraDireta anterior;
    QString chave16;
};

TEST_F(AbastecimentoNativoTest, TresOrdensDuasPorPaginaComALinhaEntreAsDoPar)
{
    ImprimeAbastecimento();
    EXPECT_EQ(chave16, u"1"_s);
    ASSERT_EQ(impressos.size(), 1u);
    const report::Document& d = impressos[0];
    EXPECT_EQ(d.page.paper, QPageSize::A4);
    ASSERT_EQ(d.pageCount(), 2);
    // The dotted line follows the first order of a page whether or not a second comes, so 103 has
    // one beneath it. Cancelled order 104 would have filled that place, so this also shows that it
    // is left out.
    EXPECT_EQ(Pagina(d, 0), (QStringList{u"00101"_s, u"---"_s, u"00102"_s}));
    EXPECT_EQ(Pagina(d, 1), (QStringList{u"00103"_s, u"---"_s}));
}

TEST_F(AbastecimentoNativoTest, SemOrdemAbertaAvisa)
{
    // No WHERE clause: all four orders get an entry invoice number, after which none of them
    // counts as open.
    exec(u"UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = 7"_s);
    // The dialog offers the box only for a trip with fuel orders; with none
    // open the report warns.
    ImprimeAbastecimento([](ui::testing::DialogScript& script) {
        script.expect(u"Não foi Encontrado Dados para a Impressão!"_s).ofType(ui::mtWarning);
    });
    EXPECT_TRUE(impressos.empty());
}

} // namespace
