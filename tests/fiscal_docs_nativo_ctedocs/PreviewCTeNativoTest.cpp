/*
 * Checks how the preview button splits the ticked CT-e between a PDF of DACTEs and the conference
 * sheets on screen. An authorised CT-e, or one issued in FS-DA, gets a PDF named by its key, and
 * these are merged into one file that the shell opens. Those in typing have their ids put in key
 * list 5, or in list 25 for the manual category, and the sheets are drawn from there.
 * EsperaPreview gathers the sheets' titles and texts, while shell records the opened files and can
 * be made to fail.
 */
#include "CTeDocumentosNativoFixture.h"

#include "platform/report/PdfMerge.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

TEST_F(CTeDocumentosNativoTest, PreviewAutorizadaNoArquivoDactesDigitadaNaConferencia)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("D"));
    Motorista(11, QStringLiteral("JOAO"));
    const QString chaveNFe = Chave(4567);
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, SERIE, NUMERO, "
                        "NFE_CHAVE_ACESSO, RETIRADA_CNPJ) VALUES (1, 11, '1', 4567, '%1', '99888777000166')")
             .arg(chaveNFe));
    QStringList titulos, textos;
    bool habilitado = false;
    NaAbaCTe({10, 11}, [&](TF_eDoc_Nativo& t, Script& script) {
        EsperaPreview(script, titulos, &textos);
        t.btnPreview->click();
        // Read while the window is still in scope and checked after it has closed. The send button
        // counts as well, so the preview must leave both usable.
        habilitado = t.btnPreview->isEnabled() && t.btnEnvia->isEnabled();
    });
    EXPECT_EQ(titulos, QStringList{QStringLiteral("DACTE de Conferência")});
    EXPECT_TRUE(textos.contains(u"802") && textos.contains(u"JOAO")) << textos.join(u'|').toStdString();
    // Key and number come out as one text, with the number padded to nine digits: 4567 becomes
    // 000004567.
    EXPECT_TRUE(textos.contains(QStringLiteral("CHAVE: ") + chaveNFe + QStringLiteral(" NF 000004567")));
    EXPECT_FALSE(textos.contains(u"801"));
    EXPECT_TRUE(habilitado);
    // Only the CT-e in typing is listed. Authorised CT-e 10 is absent, so it does not get a
    // conference sheet on top of its DACTE.
    EXPECT_EQ(ListaChaves(5), u"11");
    EXPECT_EQ(ListaChaves(25), u"");
    // The authorised CT-e's DACTE, drawn by the component, alone in the merged file.
    EXPECT_TRUE(QFileInfo::exists(shell.tempFolder() + u'/' + ChaveCTe(801) + QStringLiteral(".pdf")));
    ASSERT_EQ(shell.opened().size(), 1);
    const QString aberto = shell.opened().first();
    // The name ends in fourteen digits, so the check matches a pattern at the end of the path and
    // not a fixed name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Dactes\\d{14}\\.pdf$")).match(aberto).hasMatch())
        << aberto.toStdString();
    EXPECT_EQ(report::pdfPageCount(aberto), 1);
}

TEST_F(CTeDocumentosNativoTest, PreviewManualSoNoRctFsdaSempreEmPdfSemMotoristaNada)
{
    CTeDoTomador(12, 803, QStringLiteral("D"));
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET ID_CATEGORIA_CTE = 2 WHERE ID_CTE = 12"));
    Motorista(12, QStringLiteral("MARIA"));
    // In typing, but issued in FS-DA: its DACTE.
    CTeDoTomador(13, 804, QStringLiteral("D"));
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 13"));
    // Electronic, in typing, without a driver: listed, but no sheet to show.
    CTeDoTomador(14, 805, QStringLiteral("D"));
    QStringList titulos;
    NaAbaCTe({12, 13, 14}, [&](TF_eDoc_Nativo& t, Script& script) {
        EsperaPreview(script, titulos);
        t.btnPreview->click();
    });
    EXPECT_EQ(titulos, QStringList{QStringLiteral("RCT de Conferência")});
    EXPECT_EQ(ListaChaves(25), u"12");
    EXPECT_EQ(ListaChaves(5), u"14");
    // Three CT-e were ticked, but the one page is the DACTE of 804: neither the manual 803 nor the
    // driverless 805 adds a page to the PDF.
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(report::pdfPageCount(shell.opened().first()), 1);
    EXPECT_TRUE(QFileInfo::exists(shell.tempFolder() + u'/' + ChaveCTe(804) + QStringLiteral(".pdf")));
}

TEST_F(CTeDocumentosNativoTest, PreviewSemMarcadosAvisaEFalhaDoDacteSegueParaAConferencia)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("D"));
    Motorista(11, QStringLiteral("JOAO"));
    QStringList titulos;
    NaAbaCTe({10, 11}, [&](TF_eDoc_Nativo& t, Script& script) {
        // With the ticks removed, the warning is the only dialog queued, so no sheet may appear
        // and no file may be opened.
        Desmarca(t);
        script.expect(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"))
            .ofType(ui::mtWarning);
        t.btnPreview->click();
        EXPECT_TRUE(t.btnPreview->isEnabled());
    });
    EXPECT_TRUE(shell.opened().isEmpty());

    // A stored XML the component cannot draw ends the PDF step without a
    // word; the CT-e listed before it still reach the conference.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET ARQUIVO_CTE = 'sem xml', NUMERO_DOCUMENTO = 900 "
                        "WHERE ID_CTE = 10"));
    // Number 900 places CT-e 10 behind 802, so CT-e 11 has already been listed for the conference
    // when the unreadable XML ends the PDF step.
    NaAbaCTe({10, 11}, [&](TF_eDoc_Nativo& t, Script& script) {
        EsperaPreview(script, titulos);
        t.btnPreview->click();
    });
    EXPECT_TRUE(Log().isEmpty()) << Log().join(u" | ").toStdString();
    EXPECT_EQ(titulos, QStringList{QStringLiteral("DACTE de Conferência")});
    EXPECT_TRUE(shell.opened().isEmpty());
}

// The DACTE is made but no program opens it: the user reads why in red.
TEST_F(CTeDocumentosNativoTest, PreviewQueNenhumProgramaAbreDizPorqueEmVermelho)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    const QString falha = QStringLiteral("Nenhum programa abriu o arquivo /tmp/Dactes.pdf.");
    // Set before the click, because the failure has to strike when the merged file is opened.
    shell.failWith(falha);
    NaAbaCTe({10}, [&](TF_eDoc_Nativo& t) {
        t.btnPreview->click();
        EXPECT_TRUE(t.btnPreview->isEnabled());
    });
    // The shell's text must reach the log unaltered and as the only red line; the path inside it
    // is just sample text.
    EXPECT_EQ(Log(Qt::red), QStringList{falha});
    EXPECT_TRUE(QFileInfo::exists(shell.tempFolder() + u'/' + ChaveCTe(801) + QStringLiteral(".pdf")));
}

} // namespace
