/*
 * Checks how CriaTelaEdoc picks, configures and hands over a document manager for a company, and
 * how an invoice query leads to opening its NF-e. MENSAGEIRO in the company's parameter row
 * decides between the web and the native factory, and the result is a shared pointer that F_eDoc
 * or F_eDoc_Nativo follows only weakly. The recording managers show which kind was made, what it
 * was asked and when it was freed.
 */
#include "EdocFixture.h"

#include "hostdb/InvoiceDemoData.h"
#include "platform/ui/Application.h"

namespace {

TEST_F(EdocTest, OnlyAnUpperCaseMGetsTheWebManager)
{
    TodosArquivos();
    RegistraGravadores();
    Parametros(1, QStringLiteral("M"));
    {
        const auto tela = CriaTelaEdoc(0, 1);
        ASSERT_TRUE(tela);
        EXPECT_TRUE(dynamic_cast<GerenciadorGravador&>(*tela).web);
        EXPECT_EQ(F_eDoc.lock(), tela);
    }
    // Lower case, a blank and null all lead to the native manager, since the comparison with "M"
    // is exact.
    for (const QString& m : {QStringLiteral("m"), QStringLiteral(" "), QString()}) {
        exec(QStringLiteral("DELETE FROM KORDA_NFE.PARAMETROS"));
        Parametros(1, m);
        const auto tela = CriaTelaEdoc(0, 1);
        auto& g = dynamic_cast<GerenciadorGravador&>(*tela);
        EXPECT_FALSE(g.web) << m.toStdString();
        EXPECT_EQ(F_eDoc_Nativo.lock(), tela);
        for (edoc::DocumentComponent* c : {&g.nfe, &g.cte, &g.mdfe}) {
            // The database wins over the settings file, which holds 99999999000199 and RJ.
            EXPECT_EQ(c->cnpj, u"11222333000181");
            EXPECT_EQ(c->uf, u"SP");
            EXPECT_EQ(c->certificatePath, u"/db/cert.pfx");
            EXPECT_FALSE(c->configFile().isEmpty());
        }
        EXPECT_EQ(g.mdfe.configFile(), QDir(pasta.path()).filePath(QStringLiteral("mdfeConfig.ini")));
        // The parameter row has no logo, so the file's value stays.
        EXPECT_EQ(g.mdfe.auxiliaryDocument().logo, u"/arquivo/logo.bmp");
    }
    // No parameter row: the in-process manager, its components with empty values.
    const auto semLinha = CriaTelaEdoc(0, 2);
    auto& g = dynamic_cast<GerenciadorGravador&>(*semLinha);
    EXPECT_FALSE(g.web);
    // Empty although company 2 exists and the settings file has a CNPJ: without a parameter row
    // neither is used.
    EXPECT_EQ(g.nfe.cnpj, QString());
}

TEST_F(EdocTest, EachCallMakesANewManagerFreedWithItsLastHolder)
{
    RegistraGravadores();
    Parametros(1, QString());
    auto primeiro = CriaTelaEdoc(0, 1);
    auto segundo = CriaTelaEdoc(0, 1);
    EXPECT_NE(primeiro, segundo);
    EXPECT_EQ(F_eDoc_Nativo.lock(), segundo);
    EXPECT_EQ(vivos, 2);
    segundo.reset();
    EXPECT_EQ(vivos, 1);
    // The weak pointer follows the newest manager only. Once that one is freed it expires and does
    // not fall back to the first, which is still alive.
    EXPECT_TRUE(F_eDoc_Nativo.expired());
    primeiro.reset();
    EXPECT_EQ(vivos, 0);
}

TEST_F(EdocTest, AMissingManagerKindIsToldPlainly)
{
    Parametros(1, QStringLiteral("M"));
    EXPECT_FALSE(GerenciadorEdocRegistrado());
    RegistraGerenciadorNativo(
        [this] { return std::make_unique<GerenciadorGravador>(chamadas, vivos, false); });
    // One registered kind is enough for true, yet company 1 asks for the web manager and gets an
    // error, not the native one in its place.
    EXPECT_TRUE(GerenciadorEdocRegistrado());
    try {
        CriaTelaEdoc(0, 1);
        ADD_FAILURE() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"O gerenciador e-Doc da API web não está disponível nesta instalação.");
    }
}

// The workspace's road, on its invoice query.
class RoadTest : public EdocTest {
protected:
    // Opens a single row for company 1 with the given NF-e id; an empty Variant makes the id null,
    // as on an invoice without an NF-e.
    void Nota(const rtl::Variant& idNotaFiscal)
    {
        nota.SetDatabase(banco.get());
        nota.SQL.SetText(QStringLiteral("SELECT :ID ID_NOTA_FISCAL, 1 CODIGO_EMPRESA FROM DUAL"));
        nota.ParamByName(QStringLiteral("ID")).SetValue(idNotaFiscal);
        nota.Open();
    }
    db::Query nota;
};

TEST_F(RoadTest, AnInvoiceWithoutItsNFeIsRefused)
{
    RegistraGravadores();
    Parametros(1, QString());
    Nota(rtl::Variant());
    ui::testing::DialogScript script;
    script.expect(
        QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"));
    EXPECT_FALSE(ui::guard([&] { GerenciaNFeNotaEntrada(nota); }));
    // An empty log and a zero count show that the refusal came before any manager was put to work.
    EXPECT_TRUE(chamadas.empty());
    EXPECT_EQ(vivos, 0);
}

TEST_F(RoadTest, TheManagerOpensTheNFeAsTheWorkspaceAndIsFreed)
{
    RegistraGravadores();
    Parametros(1, QStringLiteral("M"));
    Nota(rtl::Variant(4711));
    GerenciaNFeNotaEntrada(nota);
    // Comparing the whole vector also fixes the order: the identifier must be set before the NF-e
    // is opened.
    EXPECT_EQ(chamadas, (std::vector<QString>{QStringLiteral("web:identificador Ex_F_Nota_Entrada_Novo"),
                                              QStringLiteral("web:nfe 4711")}));
    EXPECT_EQ(vivos, 0);
}

} // namespace
