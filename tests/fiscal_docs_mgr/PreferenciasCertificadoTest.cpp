/*
 * Checks the printer preference and the certificate notice of TF_eDoc. Two plain tests cover the
 * functions that split the printer list and choose a name; the rest open the window through
 * gerenciarNFe and inspect its widgets in a scripted callback. Preferences are written when the
 * window closes, so the table is read after gerenciarNFe returns. The certificate date or the
 * failing reply must be in the fake service before the window opens, because the notice is already
 * there when the callback runs.
 */
#include "GerenciadorFixture.h"

#include "module/edoc_manager/prints/U_eDoc_Preferencias.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>

namespace {

using Script = ui::testing::DialogScript;

// Names are split at semicolons and trimmed, and empty pieces are dropped, so a trailing or
// doubled separator adds no entry. A name that is not found, such as p2, falls back to index 0; -1
// is returned for an empty list.
TEST(ListaImpressoras, NomesAparadosSemVazios)
{
    EXPECT_EQ(listaImpressorasEdoc(QStringLiteral("P1; P2 ;P3;")),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(listaImpressorasEdoc(QStringLiteral("P1;;P2")),
              (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    EXPECT_TRUE(listaImpressorasEdoc(QStringLiteral(" ; ")).isEmpty());
    const QStringList lista{QStringLiteral("P1"), QStringLiteral("P2")};
    EXPECT_EQ(indiceImpressoraEdoc(lista, QStringLiteral("P2")), 1);
    EXPECT_EQ(indiceImpressoraEdoc(lista, QStringLiteral("p2")), 0) << "case-sensitive";
    EXPECT_EQ(indiceImpressoraEdoc({}, QStringLiteral("P2")), -1);
}

// The saved printer P2 is returned for index 1 and even for -1, but index 0 yields an empty name.
// With utiliza at 0 the result is empty whatever is saved.
TEST(RegraImpressora, PrimeiraEntradaNaoNomeia)
{
    TPreferenciaImpressao p;
    p.existe = true;
    p.utiliza = 1;
    p.impressora = QStringLiteral("P2");
    EXPECT_EQ(impressoraDocumentoEdoc(p, 1), u"P2");
    EXPECT_TRUE(impressoraDocumentoEdoc(p, 0).isEmpty());
    EXPECT_EQ(impressoraDocumentoEdoc(p, -1), u"P2") << "no selection is not the first entry";
    p.utiliza = 0;
    EXPECT_TRUE(impressoraDocumentoEdoc(p, 1).isEmpty());
}

// Prepares three printers, with stray spaces and a final semicolon on purpose, and the employee
// demo with entity 50. Preference rows in the tests carry that same entity, which is how they are
// matched to the user.
class PreferenciasTelaTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET IMPRESSORAS_EDOC = 'P1; P2 ;P3;'"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) "
            "VALUES (1, 50, 'DEMO', 'demo')"));
        Nota(10, QStringLiteral("A"), 123);
    }
};

// Choosing the first entry makes impressoraSelecionada empty, yet closing the window stores the
// name shown in the box, P1. What is printed to and what is saved are thus two different things.
TEST_F(PreferenciasTelaTest, ImpressoraSalvaSelecionadaENomeada)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, "
        "IMPRESSORA, ID_ENTIDADE) VALUES (7, 1, 'P2', 50)"));
    Script script;
    TF_eDoc f(banco.get());
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.CheckUtilizaImpressaoEdoc->isChecked());
        EXPECT_EQ(t.ComboBoxImpressoras->count(), 3);
        EXPECT_EQ(t.ComboBoxImpressoras->currentText(), u"P2");
        EXPECT_EQ(t.impressoraSelecionada(), u"P2");
        EXPECT_EQ(impressoraDocumentoEdoc(t.preferenciaImpressao(), t.ComboBoxImpressoras->currentIndex()),
                  u"P2");
        t.ComboBoxImpressoras->setCurrentIndex(0);
        EXPECT_TRUE(t.impressoraSelecionada().isEmpty());
        return ui::mrOk;
    });
    f.gerenciarNFe(10);
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT IMPRESSORA FROM KORDA.USUARIO_PREFERENCIAS WHERE ID_USUARIO_PREFERENCIAS = 7")),
              u"P1");
}

// Unticking hides the printer box and also empties it, so closing the window stores 0 and a null
// printer over the earlier P2.
TEST_F(PreferenciasTelaTest, DesmarcarEFecharGravaSemImpressora)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, "
        "IMPRESSORA, ID_ENTIDADE) VALUES (7, 1, 'P2', 50)"));
    Script script;
    TF_eDoc f(banco.get());
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        t.CheckUtilizaImpressaoEdoc->click();
        EXPECT_FALSE(ui::isShown(t.ComboBoxImpressoras));
        EXPECT_EQ(t.ComboBoxImpressoras->count(), 0);
        return ui::mrOk;
    });
    f.gerenciarNFe(10);
    // NVL turns the null into a visible word, since joining a null in Oracle adds nothing and
    // could not be told from an empty name.
    EXPECT_EQ(Valor(QStringLiteral("SELECT UTILIZA_IMPRESSAO_EDOC || '/' || NVL(IMPRESSORA, 'nula') "
                                   "FROM KORDA.USUARIO_PREFERENCIAS WHERE ID_USUARIO_PREFERENCIAS = 7")),
              u"0/nula");
}

// Ticking the option fills the box and selects P1. Closing then inserts a row although none
// existed.
TEST_F(PreferenciasTelaTest, UsuarioSemLinhaGanhaUmaAoFechar)
{
    // Without the employee row the user has no entity, which is why the new row is stored with
    // entity 0.
    exec(QStringLiteral("DELETE FROM KORDA_RH.FUNCIONARIO"));
    Script script;
    TF_eDoc f(banco.get());
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_FALSE(t.CheckUtilizaImpressaoEdoc->isChecked());
        t.CheckUtilizaImpressaoEdoc->click();
        EXPECT_EQ(t.ComboBoxImpressoras->currentText(), u"P1");
        return ui::mrOk;
    });
    f.gerenciarNFe(10);
    // Packs four checks into one text: 1/0/1/P1 means one row, entity 0, option on and printer P1.
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT COUNT(*) || '/' || MAX(ID_ENTIDADE) || '/' || MAX(UTILIZA_IMPRESSAO_EDOC) || "
                  "'/' || MAX(IMPRESSORA) FROM KORDA.USUARIO_PREFERENCIAS")),
              u"1/0/1/P1");
}

// Days are counted from the current date, so the cases keep their meaning whenever the tests run.
// The vermelho field refers to the date label, not to the notice text.
struct CasoCertificado {
    const char* nome;
    int dias; // from today
    QString texto;
    bool vermelho;
};

class CertificadoTelaTest : public GerenciadorTest, public ::testing::WithParamInterface<CasoCertificado> {};

TEST_P(CertificadoTelaTest, AvisoPelosDiasQueFaltam)
{
    Nota(10, QStringLiteral("A"), 123);
    // The same text is given to the service and expected in the label, so the window must show it
    // unaltered, time included.
    const QString data =
        QDate::currentDate().addDays(GetParam().dias).toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" 23:59:59");
    store.setCertificateExpiry(QStringLiteral("nfe"), data);
    Script script;
    TF_eDoc f(banco.get());
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_EQ(t.lblInfoCertificado->text(), GetParam().texto);
        EXPECT_EQ(t.lblInfoDataCertificado->text(), data);
        EXPECT_EQ(t.lblInfoDataCertificado->styleSheet().contains(u"red"), GetParam().vermelho);
        return ui::mrOk;
    });
    f.gerenciarNFe(10);
    // Searches the whole log for the expiry request, so its position among other requests does not
    // matter.
    bool pediu = false;
    for (const fakes::LoggedManagerRequest& r : store.log())
        pediu = pediu ||
                r.target == "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G&CNPJ=12345678000199";
    EXPECT_TRUE(pediu);
}

// The cases sit on the limits: 49 days left warns and 50 does not, 0 means it expires today, and
// -1 that it has expired.
INSTANTIATE_TEST_SUITE_P(
    Casos, CertificadoTelaTest,
    ::testing::Values(CasoCertificado{"faltam_49", 49,
                                      QStringLiteral("Faltam 49 Dia(s) para vencer o Certificado Digital!"),
                                      true},
                      CasoCertificado{"faltam_50", 50, QString(), false},
                      CasoCertificado{"hoje", 0, QStringLiteral("O Certificado Digital Vence Hoje!"), true},
                      CasoCertificado{"ontem", -1, QStringLiteral("O Certificado Digital expirou!"), true}),
    [](const auto& info) { return std::string(info.param.nome); });

// No expiry was stored, so the service answers without a date. That is reported in the label
// itself, with no error box.
TEST_F(GerenciadorTest, CertificadoSemDataNoServico)
{
    Nota(10, QStringLiteral("A"), 123);
    Script script;
    TF_eDoc f(banco.get());
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_EQ(t.lblInfoCertificado->text(), u"Data de Validade do Certificado não encontrada!");
        return ui::mrOk;
    });
    f.gerenciarNFe(10);
}

// Here the request itself fails: an error box comes up, the label stays empty and the window still
// opens.
TEST_F(GerenciadorTest, FalhaDoCertificadoAvisaEAbreAssimMesmo)
{
    Nota(10, QStringLiteral("A"), 123);
    // Replaces the store's normal answer on this path. The second and third parts of the reply
    // appear in the message, joined by a space.
    servico.handle("GET", fakes::ManagerStore::nfeModo, [](const fakes::HttpRequest&) {
        return fakes::HttpAnswer::text(QStringLiteral("x|EspdManNFeException|sem certificado"));
    });
    Script script;
    script
        .expect(QStringLiteral(
            "Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager "
            "eDoc!\rEspdManNFeException sem certificado"))
        .ofType(ui::mtError);
    TF_eDoc f(banco.get());
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.lblInfoCertificado->text().isEmpty());
        return ui::mrOk;
    });
    f.gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
