#include "tests/fiscal_docs_nativo/EnvioNFeNativoFixture.h"

#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// Company 1's NFC-e 1 (model 65, number 4321) authorised at the point of
// sale: its authority's XML is on coupon 300 (through outgoing invoice 7000),
// none on the note.
class ImpressaoNFCeNativoTest : public EnvioNFeNativoTest {
protected:
    void SetUp() override
    {
        EnvioNFeNativoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, "
                            "DESCRICAO, ELETRONICO) VALUES (65, '65', 'NFC-e', 1)"));
        NotaComItem(1, 4321, QStringLiteral("A"));
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 65, CHAVE_ACESSO = "
                            "'%1' WHERE ID_NOTA_FISCAL = 1")
                 .arg(ChaveNFCe()));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
            "NOTA_SAIDA, ID_NOTA_FISCAL, SITUACAO, ID_CUPOM) VALUES (7000, 1, 7000, 1, 'I', 300)"));
        exec(QStringLiteral("INSERT INTO KORDA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, "
                            "CHAVE_ACESSO, SITUACAO, XML_SEFAZ) VALUES (300, 1, 4321, '%1', 'A', '%2')")
                 .arg(ChaveNFCe(), XmlCupom()));
    }
    static QString ChaveNFCe()
    {
        QString chave = Chave(4321);
        return chave.replace(20, 2, QStringLiteral("65"));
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
    ASSERT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + ChaveNFCe() + u"-impressao.pdf"});
    EXPECT_EQ(shell.printOptions().first().printer, u"Caixa1");
    EXPECT_TRUE(shell.printedContents().first().startsWith("%PDF-"));
}

} // namespace
