/*
 * Drives the print button of the in-process window for a model 65 note and checks what reaches the
 * shell. Setup adds an XML to the coupon linked to the note, and the test then opens the window
 * through gerenciarNFe, prints from it and inspects the file name, printer and leading bytes
 * recorded by the shell double.
 */
#include "NFCeNativoFixture.h"

#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// The NFC-e of the fixture authorised at the point of sale: its
// authority's XML is on its coupon, none on the note.
class ImpressaoNFCeNativoTest : public NFCeNativoTest {
protected:
    void SetUp() override
    {
        // The base inserts coupon 300, so it has to run first: the UPDATE below would otherwise
        // match no row and leave the coupon without XML.
        NFCeNativoTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_PDV.CUPOM SET XML_SEFAZ = '%1' WHERE ID_CUPOM = 300")
                 .arg(XmlCupom()));
    }
    static QString XmlCupom()
    {
        return QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
                              "<infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><mod>65</mod><serie>1</serie>"
                              "<nNF>4321</nNF></ide><emit><xNome>MATRIZ</xNome></emit><total><ICMSTot>"
                              "<vNF>10.50</vNF></ICMSTot></total></infNFe></NFe></nfeProc>")
            .arg(ChaveNFCe());
    }
};

TEST_F(ImpressaoNFCeNativoTest, ImprimeODanfceDoXmlDoCupom)
{
    exec(
        QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 0 WHERE CODIGO_EMPRESA = 1"));
    tela->FNomeImpressora = QStringLiteral("Caixa1");
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.FIs_NFCe);
        script.expect(QStringLiteral("Documentos impressos na impressora padrão!"));
        t.btnImprime->click();
        return ui::mrOk;
    });
    tela->gerenciarNFe(1);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // One file is expected, named after the access key. The assertion stops the test before
    // first() is called on an empty list.
    ASSERT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + ChaveNFCe() + u"-impressao.pdf"});
    EXPECT_EQ(shell.printOptions().first().printer, u"Caixa1");
    EXPECT_TRUE(shell.printedContents().first().startsWith("%PDF-"));
}

} // namespace
