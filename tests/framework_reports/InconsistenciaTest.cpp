/*
 * Checks that the list of accounting inconsistencies prints without a dialog and with its full
 * text. The fixture fills an in-memory database with a company and three inconsistencies and makes
 * it the framework's database, which has to happen before a test creates the form. The test then
 * swaps the direct printer for a function that writes a PDF, clicks the print button and searches
 * the text of that PDF.
 */
#include "module/framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "tests/framework_reports/ReportsTest.h"

#include "hostdb/HostDb.h"
#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_Preview.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class InconsistenciaTest : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        database = hostdb::createDatabase(u":memory:"_s);
        DefineBancoFramework(database.get());
        database->Execute(u"INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                          u"VALUES (3, 'Korda Alimentos Ltda')"_s);
        database->Execute(u"BEGIN KORDA.PKG_KORDA.SET_EMPRESA(3); END;"_s);
        // 6 repeats of 55 characters plus FIM give 333 characters. FIM comes last, so it is
        // printed only if the description is not cut.
        const QString longa =
            u"Conta contábil não informada para o evento de entrada; "_s.repeated(6) + u"FIM"_s;
        // The first arg fills both %1 places with the row number, the second the description; row
        // 2 gets the long one.
        for (int i = 1; i <= 3; ++i)
            database->Execute(u"INSERT INTO KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                              u"(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                              u"VALUES (3, SYSDATE, 'NF %1', 'NFE', 'DOC-%1', '%2')"_s.arg(i)
                                  .arg(i == 2 ? longa : u"Centro de custo inválido"_s));
    }
    void TearDown() override
    {
        // The printer function refers to locals of the test, so it must not stay set after the
        // test.
        DefineImpressoraDireta(nullptr);
        // Taken back while the database still exists; the member is freed with the fixture, after
        // TearDown.
        DefineBancoFramework(nullptr);
        ReportsTest::TearDown();
    }
    std::unique_ptr<db::Database> database;
};

// The list prints straight to the printer with its title, the company and
// the period of the header, and one line per inconsistency with its whole
// description.
TEST_F(InconsistenciaTest, PrintsTheListWithCompanyAndPeriod)
{
    TF_ProcessarContabilizacaoInconsistencia form;
    const QString hoje = rtl::DateToStr(rtl::Now());
    const QString periodo = hoje + u" a "_s + hoje;
    // The company is stored in mixed case and shown in capitals.
    EXPECT_EQ(form.sEmpresaContabil, u"KORDA ALIMENTOS LTDA"_s);
    EXPECT_EQ(form.sPeriodoContabil, periodo);
    form.Q_Inconsistencia.Open();
    ASSERT_TRUE(form.B_Imprime->isEnabled());

    int impressos = 0;
    const QString pdf = path(u"inconsistencias.pdf"_s);
    DefineImpressoraDireta([&](const report::Document& documento) {
        ++impressos;
        report::writePdf(documento, pdf);
    });
    ui::testing::DialogScript script; // no dialog may come up
    form.B_Imprime->click();
    EXPECT_EQ(impressos, 1);
    EXPECT_TRUE(script.dialogs().empty());
    const QString text = pdfText(pdf);
    // The expected texts come from different rows, NF 1 from the first, FIM from the second and
    // DOC-3 from the third, so a list cut short fails.
    for (const QString& esperado :
         {u"Relação Inconsistências Contabilização"_s, u"Empresa:"_s, u"KORDA ALIMENTOS LTDA"_s,
          u"Período:"_s, periodo, u"NF 1"_s, u"DOC-3"_s, u"NFE"_s, u"Centro de custo inválido"_s, u"FIM"_s})
        EXPECT_TRUE(text.contains(esperado)) << esperado.toStdString() << "\n" << text.toStdString();
}

} // namespace
