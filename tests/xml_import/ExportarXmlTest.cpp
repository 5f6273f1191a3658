#include "BancoDemo.h"

#include "module/xml_import/U_Nota_Entrada_ExportarXml.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/DatasetModel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QString kChaveExportada = u"35240212345678000195550010000012341000012340"_s;
const QString kCnpj = u"12345678000195"_s; // the demo company's CGC, digits only

// Invoice 1 of company 1 entered on 05/02/2024 with key K and its stored
// XML; the base folder B is a fresh folder.
class ExportarXmlTest : public BancoDemoTest {
protected:
    void SetUp() override
    {
        BancoDemoTest::SetUp();
        Executa("UPDATE KORDA_FIS.PARAMETRO_LIVROS SET CAMINHO_BASE = :B WHERE CODIGO_EMPRESA = 1",
                {rtl::Variant(base.path())});
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = TO_DATE('05/02/2024', 'DD/MM/YYYY'), "
                "CHAVE_ACESSO_NFE = :K WHERE SEQUENCIAL_NOTA_ENTRADA = 1",
                {rtl::Variant(kChaveExportada)});
        Executa("INSERT INTO KORDA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ARQUIVO_XML) VALUES (9001, :K, :X)",
                {rtl::Variant(kChaveExportada), rtl::Variant(u"<nfeProc versao=\"4.00\">ação</nfeProc>"_s)});
        f = std::make_unique<TF_Nota_Entrada_ExportarXml>();
        Periodo(rtl::EncodeDate(2024, 2, 1), rtl::EncodeDate(2024, 2, 5));
    }

    void TearDown() override
    {
        f.reset();
        BancoDemoTest::TearDown();
    }

    void Periodo(double inicio, double fim)
    {
        f->DataInicialEd->setDate(inicio);
        f->DataFinalEd->setDate(fim);
        f->AtualizaDados();
    }

    int Linhas() const { return f->view_NotasEntrada->model()->rowCount(); }

    void Exporta()
    {
        try {
            f->B_GravaClick(f->B_Grava);
        } catch (const rtl::AbortException&) {
        }
    }

    QString Arquivo() const
    {
        return base.path() + u'/' + kCnpj + u"/2024-02/NF"_s + kChaveExportada + u".xml"_s;
    }

    QTemporaryDir base;
    std::unique_ptr<TF_Nota_Entrada_ExportarXml> f;
};

TEST_F(ExportarXmlTest, TheMarkedInvoiceGoesUnderTheTaxNumberAndMonthOfEntry)
{
    EXPECT_EQ(f->windowTitle(), u"Exportar XML"_s);
    EXPECT_EQ(f->B_Grava->text(), u"&Exportar"_s);
    EXPECT_EQ(f->lbCaminho->text(), base.path());
    ASSERT_EQ(Linhas(), 1);
    EXPECT_EQ(f->view_NotasEntrada->model()->valueAt(0, u"CHAVE"_s).toString(), kChaveExportada);
    EXPECT_EQ(f->ContaNotasSelecionadas(), 0);

    ui::testing::DialogScript script;
    script.expect(u"Não há notas fiscais selecionadas."_s).withTitle(u"Informação"_s);
    Exporta();

    f->MarcaSelecaoNotas(1);
    EXPECT_EQ(f->ContaNotasSelecionadas(), 1);
    const QString sucesso = u"Arquivos exportados com sucesso no caminho \""_s + base.path() + u"\"!"_s;
    script.expect(u"Deseja exportar o arquivo XML das Notas selecionadas?"_s).answer(ui::mrYes);
    script.expect(sucesso).withTitle(u"Informação"_s);
    Exporta();
    QFile arquivo(Arquivo());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << Arquivo().toStdString();
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), u"<nfeProc versao=\"4.00\">ação</nfeProc>"_s);
    arquivo.close();
    EXPECT_EQ(f->ContaNotasSelecionadas(), 0);

    // A second run leaves the file as it is and still reports success.
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write("anterior");
    arquivo.close();
    f->MarcaSelecaoNotas(1);
    script.expect(u"Deseja exportar o arquivo XML das Notas selecionadas?"_s).answer(ui::mrYes);
    script.expect(sucesso);
    Exporta();
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), "anterior");

    // No confirmation, no file.
    QFile::remove(Arquivo());
    f->MarcaSelecaoNotas(1);
    script.expect(u"Deseja exportar o arquivo XML das Notas selecionadas?"_s).answer(ui::mrNo);
    Exporta();
    EXPECT_FALSE(QFile::exists(Arquivo()));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ExportarXmlTest, AllCompaniesHaveNoBaseFolder)
{
    f->Combo_Empresa->setKeyValue(rtl::Variant(0));
    f->Combo_EmpresaCloseUp();
    EXPECT_EQ(f->lbCaminho->text(), QString());
    ASSERT_EQ(Linhas(), 1);
    f->MarcaSelecaoNotas(1);
    ui::testing::DialogScript script;
    script
        .expect(u"É necessário configurar o Caminho Base na aba \"Importação XML\" dos Parâmetros Fiscais."_s)
        .withTitle(u"Informação"_s);
    Exporta();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(QDir(base.path() + u'/' + kCnpj).exists());

    // A date change brings the workspace's company back.
    f->AtualizaDados();
    EXPECT_EQ(f->Combo_Empresa->KeyValue().toInt(), 1);
    EXPECT_EQ(f->lbCaminho->text(), base.path());
}

TEST_F(ExportarXmlTest, TheLastDayOfThePeriodIsListedWhateverTheTime)
{
    Executa(
        "UPDATE KORDA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = TO_DATE('05/02/2024 15:00', 'DD/MM/YYYY HH24:MI') "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
    Periodo(rtl::EncodeDate(2024, 2, 5), rtl::EncodeDate(2024, 2, 5));
    EXPECT_EQ(Linhas(), 1);
    Periodo(rtl::EncodeDate(2024, 2, 6), rtl::EncodeDate(2024, 2, 10));
    EXPECT_EQ(Linhas(), 0);
}

TEST_F(ExportarXmlTest, MarksAreSetClearedAndInverted)
{
    const QString outra =
        Valor("SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA N "
              "WHERE CODIGO_EMPRESA = 1 AND SEQUENCIAL_NOTA_ENTRADA > 1 AND ORIGEM IN ('M', 'A') "
              "AND NOT EXISTS (SELECT 1 FROM KORDA_VEN.DEVOLUCAO_CLIENTE D "
              "WHERE D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)");
    ASSERT_FALSE(outra.isEmpty());
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = TO_DATE('04/02/2024', 'DD/MM/YYYY'), "
            "CHAVE_ACESSO_NFE = '35240212345678000195550010000012351000012351' WHERE SEQUENCIAL_NOTA_ENTRADA "
            "= :S",
            {rtl::Variant(outra.toInt())});
    Executa("INSERT INTO KORDA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ARQUIVO_XML) "
            "VALUES (9002, '35240212345678000195550010000012351000012351', '<x/>')");
    f->AtualizaDados();
    ASSERT_EQ(Linhas(), 2);
    // The check box of the second row, as the grid posts it.
    f->Q_Nota_Entrada.SetRecNo(2);
    f->Q_Nota_Entrada.Edit();
    f->Q_Nota_Entrada.FieldByName(u"CHECK"_s).SetAsInteger(1);
    f->Q_Nota_Entrada.Post();
    EXPECT_EQ(f->ContaNotasSelecionadas(), 1);
    f->InverteSelecaoNotas();
    EXPECT_EQ(f->ContaNotasSelecionadas(), 1);
    EXPECT_EQ(f->view_NotasEntrada->model()->valueAt(0, u"CHECK"_s).toString(), u"1"_s);
    EXPECT_EQ(f->view_NotasEntrada->model()->valueAt(1, u"CHECK"_s).toString(), u"0"_s);
    EXPECT_EQ(f->Q_Nota_Entrada.RecNo(), 2);
    f->MarcaSelecaoNotas(1);
    EXPECT_EQ(f->ContaNotasSelecionadas(), 2);
    f->MarcaSelecaoNotas(0);
    EXPECT_EQ(f->ContaNotasSelecionadas(), 0);
    EXPECT_EQ(f->Q_Nota_Entrada.RecNo(), 2);
}

TEST_F(ExportarXmlTest, RowsTakeTheColourOfTheirSituation)
{
    QPalette p = f->lbLegendaAbertas->palette();
    p.setColor(QPalette::WindowText, QColor(Qt::magenta));
    f->lbLegendaAbertas->setPalette(p);
    EXPECT_EQ(f->CorSituacao(u"A"_s), QColor(Qt::magenta));
    EXPECT_EQ(f->CorSituacao(u"D"_s), f->lbLegendaDivergentes->palette().color(QPalette::WindowText));
    EXPECT_EQ(f->CorSituacao(u"X"_s), QColor(Qt::black));
}

} // namespace
