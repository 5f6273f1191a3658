#include "ImpressaoFixture.h"

#include "module/printing/U_Certificado_Impressoes.h"
#include "module/printing/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NumEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Outgoing note 500 (number 7001) of company 1 for client 10, issued on
// 05/12/2026, with an edible product (P1) and a non-edible one (P2).
class CertificadoTest : public ImpressaoTest {
protected:
    void SetUp() override
    {
        ImpressaoTest::SetUp();
        DataModule_Library->SetEmpresa(1);
        exec(u"UPDATE KORDA_FIS.EMPRESA SET CIDADE = 'CAMPO GRANDE', UF = 'MS', SIF = '2543', "
             "ESTABELECIMENTO_ORIGEM = 'FRIGORIFICO MATRIZ' WHERE CODIGO_EMPRESA = 1"_s);
        exec(u"UPDATE KORDA_FIN.CLIENTE SET RAZAO_SOCIAL = 'ATACADO BOI GORDO', CIDADE = 'SAO PAULO', UF = "
             u"'SP', "
             "ENDERECO = 'RUA C', NUMERO = '9' WHERE CODIGO_CLIENTE = 10"_s);
        exec(u"INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
             "CODIGO_CLIENTE, SITUACAO, DATA_EMISSAO) VALUES (500, 7001, 1, 10, 'I', "
             "TO_DATE('05/12/2026', 'DD/MM/YYYY'))"_s);
        exec(u"INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_CERTIFICADO, "
             "ESPECIE_VOLUME, COMESTIVEL) VALUES (1, 'P1', 'CARNE BOVINA RESFRIADA', 'CAIXAS', 1), "
             "(2, 'P2', NULL, 'FARDOS', 0)"_s);
        Item(1, u"P1"_s, 10, 250.5);
        Item(2, u"P2"_s, 4, 80);
        exec(u"INSERT INTO KORDA.CONFIG_KORDA (CALCULO_FATURAMENTO) VALUES (1)"_s);
    }

    void Item(int id, const QString& produto, double quantidade, double peso)
    {
        exec(u"INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
             "CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO) VALUES (%1, 500, '%2', "
             "'ITEM %1', 'KG', %3, %4)"_s.arg(id)
                 .arg(produto)
                 .arg(quantidade)
                 .arg(peso));
    }
    void Configura(const QString& guia, const QString& certificado)
    {
        db::Query q(banco.get());
        q.SQL.SetText(
            u"UPDATE KORDA.CONFIG_KORDA SET IMPRIME_GUIA_TRANSITO = :G, IMPRIME_CERTIFICADO_INSPECAO = :C"_s);
        q.ParamByName(u"G"_s).SetAsString(guia);
        q.ParamByName(u"C"_s).SetAsString(certificado);
        q.ExecSQL();
    }
    std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> Dialogo()
    {
        auto d = std::make_unique<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(
            TNotaCertificado{500, 7001, 1, u"EMPRESA UM"_s, u"CAMPO GRANDE - MS"_s});
        d->FormShow(nullptr);
        return d;
    }
    QString Em(const charprint::Printer& p, int linha, int coluna, int tamanho)
    {
        return p.pages().empty() ? u"<sem página>"_s : p.pages()[0].textAt(linha, coluna, tamanho);
    }
};

TEST_F(CertificadoTest, ShowFillsTheParametersOfTheNotesCompany)
{
    {
        // No parameters row: empty, the inspection number hidden.
        auto d = Dialogo();
        EXPECT_EQ(d->edSerie->text(), u""_s);
        EXPECT_EQ(d->edGrau1->text(), u""_s);
        EXPECT_EQ(d->edVias->text(), u""_s);
        EXPECT_FALSE(ui::isShown(d->EdtSif));
        EXPECT_FALSE(ui::isShown(d->LblSIF));
        EXPECT_EQ(d->edGrau2->text(), u"GRAUS");
    }
    exec(u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)"_s);
    {
        auto d = Dialogo();
        EXPECT_EQ(d->edSerie->text(), u"1");
        EXPECT_EQ(d->edGrau1->text(), u"0");
        EXPECT_EQ(d->edVias->text(), u"3");
        EXPECT_FALSE(ui::isShown(d->EdtSif));
    }
    exec(u"UPDATE KORDA_VEN.PARAMETROS SET INFORMAR_NUMERO_SIF = 1, SERIE_CERTIFICADO = 'B'"_s);
    {
        auto d = Dialogo();
        EXPECT_EQ(d->edSerie->text(), u"B");
        EXPECT_TRUE(ui::isShown(d->EdtSif));
        EXPECT_TRUE(ui::isShown(d->LblSIF));
        EXPECT_EQ(d->EdtSif->text(), u"2543");
    }
}

TEST_F(CertificadoTest, NoTypeOrNoProductsPrintNothing)
{
    Configura(QString::fromUtf16(ImpressaoGuiaDravessa), QString::fromUtf16(ImpressaoCertificadoVintelo));
    auto d = Dialogo();
    script.expect(u"Informe o tipo de Documento para imprimir!"_s).ofType(ui::mtInformation);
    d->B_Imprime->click();
    exec(u"UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'C'"_s);
    d->SetTipoDocumento(0);
    script.expect(u"Não há produtos para imprimir!"_s).ofType(ui::mtError);
    d->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(d->RDprint1Componente.jobsSent(), 0);
    EXPECT_TRUE(shell.printed().isEmpty());
}

TEST_F(CertificadoTest, VisualizaPreviewsAndImprimePrints)
{
    Configura(QString::fromUtf16(ImpressaoGuiaDravessa), QString());
    auto d = Dialogo();
    int previstas = 0;
    d->RDprint1Componente.previewer = [&](std::shared_ptr<const report::Document>, std::function<void()>) {
        ++previstas;
    };
    d->SetTipoDocumento(0);
    d->B_Visualiza->click();
    EXPECT_EQ(previstas, 1);
    EXPECT_TRUE(shell.printed().isEmpty());
    d->B_Imprime->click();
    EXPECT_EQ(previstas, 1);
    ASSERT_EQ(shell.printed().size(), 1);
    // The Dravessa guide's form.
    const charprint::Printer& p = d->RDprint1Componente;
    EXPECT_EQ(p.lines, 64);
    EXPECT_EQ(p.columns, 160);
    EXPECT_EQ(p.spacing, charprint::LineSpacing::EightPerInch);
    EXPECT_EQ(p.pitch, charprint::Pitch::Cpi17);
    // The body from LinIni and the totals page.
    EXPECT_EQ(Em(p, 10, 2, 22), u"CARNE BOVINA RESFRIADA");
    EXPECT_EQ(Em(p, 11, 2, 6), u"ITEM 2");
    EXPECT_EQ(Em(p, 38, 25, 4), u"7001");
    EXPECT_EQ(Em(p, 42, 103, 17), u"ATACADO BOI GORDO");
    EXPECT_EQ(Em(p, 44, 98, 14), u"SAO PAULO - SP");
}

TEST_F(CertificadoTest, PageSetUpByTypeAndEntryName)
{
    struct Caso {
        const char16_t* guia;
        const char16_t* certificado;
        int tipo;
        bool comestivel;
        int linhas, colunas;
        charprint::LineSpacing lpp;
        charprint::Pitch fonte;
        const char16_t* mensagem;
    };
    const auto seis = charprint::LineSpacing::SixPerInch;
    const auto oito = charprint::LineSpacing::EightPerInch;
    const Caso casos[] = {
        {u"ex_impressao_guia_transito_sorvanta", u"", 0, false, 44, 136, seis, charprint::Pitch::Cpi17,
         u"Não foi possível executar a impressão da(s) guia(s) de transito!"},
        {u"ex_impressao_guia_transito_sorvanta", u"", 0, true, 63, 140, oito, charprint::Pitch::Cpi17,
         u"Não foi possível executar a impressão da(s) guia(s) de transito!"},
        // A certificate name outside the table: 44 lines, the design's 142 columns kept.
        {u"", u"ex_impressao_certificado_sanitario_outra", 1, true, 44, 142, seis, charprint::Pitch::Cpi17,
         u"Não foi possível executar a impressão do(s) certificado(s) sanitário!"},
        {u"", u"ex_impressao_certificado_sanitario_quibrera", 1, true, 57, 155, oito, charprint::Pitch::Cpi20,
         u"Não foi possível executar a impressão do(s) certificado(s) sanitário!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString(QString::fromUtf16(c.guia) + QString::fromUtf16(c.certificado)).toStdString());
        exec(u"UPDATE KORDA_VEN.PRODUTO SET COMESTIVEL = %1 WHERE CODIGO_PRODUTO = 'P1'"_s.arg(
            c.comestivel ? 1 : 0));
        Configura(QString::fromUtf16(c.guia), QString::fromUtf16(c.certificado));
        auto d = Dialogo();
        d->SetTipoDocumento(c.tipo);
        script.expect(QString::fromUtf16(c.mensagem)).ofType(ui::mtError);
        d->B_Imprime->click();
        const charprint::Printer& p = d->RDprint1Componente;
        EXPECT_EQ(p.lines, c.linhas);
        EXPECT_EQ(p.columns, c.colunas);
        EXPECT_EQ(p.spacing, c.lpp);
        EXPECT_EQ(p.pitch, c.fonte);
        // An entry that is not registered opens no job.
        EXPECT_FALSE(p.isOpen());
        EXPECT_EQ(p.jobsSent(), 0);
    }
    EXPECT_TRUE(shell.printed().isEmpty());
}

TEST_F(CertificadoTest, TheTavescaGuideNameTrimmedSwitchesTheQueryForBothTypes)
{
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        Configura(u" ex_impressao_guia_transito_tavesca "_s, u" ex_impressao_certificado_sanitario_x "_s);
        auto d = Dialogo();
        d->SetTipoDocumento(tipo);
        script.next().ofType(ui::mtError);
        d->B_Imprime->click();
        EXPECT_EQ(d->Q_Relatorio.SQL.Text(), d->Q_RelatorioVintelo.SQL.Text());
        EXPECT_TRUE(d->Q_Relatorio.SQL.Text().contains(u"CODIGO_PRODUTO_SIF"));
        EXPECT_EQ(d->Q_Relatorio.FieldByName(u"CODIGO_PRODUTO_SIF"_s).AsString(), u"P1/2543");
        if (tipo == 0) {
            EXPECT_EQ(d->RDprint1Componente.spacing, charprint::LineSpacing::SixPerInch);
            EXPECT_EQ(d->RDprint1Componente.pitch, charprint::Pitch::Cpi20);
            EXPECT_EQ(d->RDprint1Componente.columns, 136);
        }
    }
}

TEST_F(CertificadoTest, RemoveCharAndVerificaDiversos)
{
    EXPECT_EQ(TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(u"A\r\nB"_s), u"A  B");
    // Only within the trimmed length: the trailing break stays.
    EXPECT_EQ(TF_Rel_Nota_Avulsa_Certificado_Inspecao::RemoveChar(u"A\nB\r\n"_s), u"A B\r\n");

    auto d = Dialogo();
    d->Q_Relatorio.ParamByName(u"NOTA_SAIDA"_s).SetAsFloat(500);
    d->Q_Relatorio.Open();
    // The same consignee with another destination: not various.
    d->Consignatario_Ini = u"ATACADO BOI GORDO"_s;
    d->Destino_Ini = u"RIO DE JANEIRO - RJ"_s;
    d->VerificaDiversos();
    EXPECT_EQ(d->Consignatario_Fim, u"ATACADO BOI GORDO");
    EXPECT_EQ(d->Destino_Fim, u"SAO PAULO - SP");
    EXPECT_TRUE(d->ChecouDiversos);
    EXPECT_FALSE(d->ImprimeDiversos);
    // Decided once: a later call does not change it.
    d->Consignatario_Ini = u"OUTRO"_s;
    d->VerificaDiversos();
    EXPECT_FALSE(d->ImprimeDiversos);

    auto outro = Dialogo();
    outro->Q_Relatorio.ParamByName(u"NOTA_SAIDA"_s).SetAsFloat(500);
    outro->Q_Relatorio.Open();
    outro->Consignatario_Ini = u"OUTRO"_s;
    outro->Destino_Ini = u"RIO DE JANEIRO - RJ"_s;
    outro->VerificaDiversos();
    EXPECT_TRUE(outro->ImprimeDiversos);
}

TEST_F(CertificadoTest, TotalsPagesPlaceTheirTextsByMethodAndVarious)
{
    auto d = Dialogo();
    d->Q_Relatorio.ParamByName(u"NOTA_SAIDA"_s).SetAsFloat(500);
    d->Q_Relatorio.Open();
    d->Col = 5;
    d->RDprint1Componente.columns = 200;
    d->RDprint1.Abrir();
    d->ImprimeTotaisCertificadoSanitario();
    EXPECT_EQ(Em(d->RDprint1Componente, 23, 5 + 32, 4), u"7001");
    d->RDprint1.Abortar();

    exec(u"UPDATE KORDA.CONFIG_KORDA SET CALCULO_FATURAMENTO = 'METODO_C'"_s);
    d->ImprimeDiversos = true;
    d->RDprint1.Abrir();
    d->ImprimeTotaisCertificadoSanitario();
    EXPECT_EQ(Em(d->RDprint1Componente, 23, 5 + 24, 4), u"7001");
    EXPECT_EQ(Em(d->RDprint1Componente, 27, 5 + 89, 8), u"DIVERSOS");
    EXPECT_EQ(Em(d->RDprint1Componente, 27, 5 + 25, 7), u"VINTELO");
    d->RDprint1.Abortar();

    // Murtinha with M: the year in two digits.
    d->RDprint1.Abrir();
    d->ImprimeTotaisGuiaTransitoVinteloMurtinha();
    EXPECT_EQ(Em(d->RDprint1Componente, 34, 5 + 117, 2), rtl::FormatDateTime(u"yy", rtl::Date()));
    EXPECT_EQ(Em(d->RDprint1Componente, 34, 5 + 119, 2), u"  ");
    d->RDprint1.Abortar();

    // Tremalho dates its place line by the note's emission.
    d->RDprint1.Abrir();
    d->ImprimeTotaisGuiaTransitoTremalho();
    EXPECT_EQ(Em(d->RDprint1Componente, 35, 5 + 73, 2), u"05");
    EXPECT_EQ(Em(d->RDprint1Componente, 35, 5 + 96, 8), u"Dezembro");
    EXPECT_EQ(Em(d->RDprint1Componente, 35, 5 + 121, 4), u"2026");
    EXPECT_EQ(Em(d->RDprint1Componente, 28, 5 + 26, 22), RotuloCertificado(u"RotuloPlantaTremalho"_s));
    d->RDprint1.Abortar();
}

// The copies are typed as a whole number: a decimal separator is refused
// as it is typed, and the totals page prints what the box shows.
TEST_F(CertificadoTest, CopiesAreAWholeNumberTypedInTheBox)
{
    auto d = Dialogo();
    d->Q_Relatorio.ParamByName(u"NOTA_SAIDA"_s).SetAsFloat(500);
    d->Q_Relatorio.Open();
    d->RDprint1Componente.columns = 200;
    const struct {
        const char* teclas;
        const char* caixa;
        const char* impresso;
    } casos[] = {{"3", "3", "03"}, {"2,5", "25", "25"}, {"12.", "12", "12"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas);
        d->edVias->setFocus();
        d->edVias->selectAll();
        QTest::keyClicks(d->edVias, QString::fromLatin1(c.teclas));
        EXPECT_EQ(d->edVias->text(), QString::fromLatin1(c.caixa));
        d->RDprint1.Abrir();
        d->ImprimeTotaisCertificadoSanitario();
        EXPECT_EQ(Em(d->RDprint1Componente, 31, 87, 2), QString::fromLatin1(c.impresso));
        d->RDprint1.Abortar();
    }
}

} // namespace
