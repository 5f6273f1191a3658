/*
 * Tests the path of an NF-e from TX2 text to authorised XML, against a fake authority on loopback.
 * Two text builders feed the layout tests, which check the conversion and its error messages, and
 * the fixture's tests, where a component converts a batch, checks and signs it, posts it and
 * queries its receipt. That order matters: signing refuses what the schema refuses, sending yields
 * the receipt, and the query writes the files the tests read back. Each test gets its own fake,
 * temporary folder and certificate, and prepares the fake's answers before the call that consumes
 * them.
 */
#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/NfeLayout.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/XmlSignature.h"
#include "platform/net/HttpClient.h"
#include "platform/xml/Document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include "tests/edoc/QStringPrint.h"

#include <gtest/gtest.h>

using fakes::FakeSefaz;

namespace {

// An access key of 44 digits: state 41, year and month 2612, the issuer's CNPJ, model 55, series
// 001, number 000004321, emission type 1, code 00000001 and check digit 0. The second key differs
// in its number, 4322. NotaCompleta repeats the state, CNPJ, model, series, code and check digit
// as fields, so a changed key needs those lines changed too.
const QString chave1 = QStringLiteral("41261212345678000199550010000043211000000010");
const QString chave2 = QStringLiteral("41261212345678000199550010000043221000000010");

// One NF-e's text as the builders write it: the ids upper case, the header's
// fields out of the layout's order, an item, a bill with one instalment, a
// payment part and the component's directives.
QString Tx2(const QString& chave, int numero)
{
    // Parts of this text exist to be moved by the conversion: NNF_B08 stands before NATOP_B04 but
    // comes out after it, INFCPL_Z03 ends up last, and the two COBRANCA blocks merge into one
    // cobr. The ampersand in NATOP_B04 tests escaping. A change here must be matched in the
    // expected XML of CadaCampoNoSeuGrupoNaOrdemDoLeiaute.
    return QStringList{
        QStringLiteral("INCLUIR"),
        QStringLiteral("VERSAO_A02=4.00"),
        QStringLiteral("ID_A03=NFe") + chave,
        QStringLiteral("CUF_B02=41"),
        QStringLiteral("NNF_B08=") + QString::number(numero),
        QStringLiteral("NATOP_B04=VENDA & CIA"),
        QStringLiteral("XNOME_C03=MATRIZ"),
        QStringLiteral("XLGR_C06=RUA A"),
        QStringLiteral("CRT_C21=3"),
        QStringLiteral("VNF_W16=125.00"),
        QStringLiteral("MODFRETE_X02=9"),
        QStringLiteral("CNPJ_E02=98765432000110"),
        QStringLiteral("INFCPL_Z03=OBS"),
        QStringLiteral("INCLUIRPARTE=Nref"),
        QStringLiteral("REFNFE_BA02=") + chave2,
        QStringLiteral("SALVARPARTE=Nref"),
        QStringLiteral("INCLUIRCOBRANCA"),
        QStringLiteral("NFAT_Y03=1"),
        QStringLiteral("SALVARCOBRANCA"),
        QStringLiteral("INCLUIRCOBRANCA"),
        QStringLiteral("NDUP_Y08=001"),
        QStringLiteral("VDUP_Y10=125.00"),
        QStringLiteral("SALVARCOBRANCA"),
        QStringLiteral("INCLUIRITEM"),
        QStringLiteral("NITEM_H02=1"),
        QStringLiteral("CPROD_I02=P1"),
        QStringLiteral("XPROD_I04=CORTE 1"),
        QStringLiteral("ORIG_N11=0"),
        QStringLiteral("CST_N12=00"),
        QStringLiteral("VICMS_N17=22.50"),
        QStringLiteral("CST_Q06=01"),
        QStringLiteral("CST_S06=01"),
        QStringLiteral("VTOTTRIB_M02=0"),
        QStringLiteral("SALVARITEM"),
        QStringLiteral("INCLUIRPARTE=YA"),
        QStringLiteral("TPAG_YA02=01"),
        QStringLiteral("VPAG_YA03=125.00"),
        QStringLiteral("SALVARPARTE=YA"),
        QStringLiteral("EmailDestinatario=a@b.com"),
        QStringLiteral("SALVAR"),
    }
        .join(QStringLiteral("\r\n"));
}

// One complete NF-e as the builders write it, each field the schema asks
// for in place, its date-times without offset (the component adds it).
QString NotaCompleta(const QString& chave, int numero)
{
    // Later tests edit this text by exact match, such as "NCM_I05=02013000" with its CRLF, or the
    // dhEmi_B09 line. If a value, a name's case or the line ending changes here, those edits
    // silently do nothing. The amounts agree with each other: 10.0000 x 12.5000 = 125.00, and
    // 18.00% of it is the 22.50 of ICMS.
    return QStringList{
        QStringLiteral("INCLUIR"),
        QStringLiteral("versao_A02=4.00"),
        QStringLiteral("ID_A03=NFe") + chave,
        QStringLiteral("cUF_B02=41"),
        QStringLiteral("cNF_B03=00000001"),
        QStringLiteral("natOp_B04=VENDA DE MERCADORIA"),
        QStringLiteral("mod_B06=55"),
        QStringLiteral("serie_B07=1"),
        QStringLiteral("nNF_B08=") + QString::number(numero),
        QStringLiteral("dhEmi_B09=2026-12-10T08:00:00"),
        QStringLiteral("dhSaiEnt_B10=2026-12-10T09:00:00"),
        QStringLiteral("tpNF_B11=1"),
        QStringLiteral("idDest_B11a=1"),
        QStringLiteral("cMunFG_B12=4106902"),
        QStringLiteral("tpImp_B21=1"),
        QStringLiteral("tpEmis_B22=1"),
        QStringLiteral("cDV_B23=") + chave.right(1),
        QStringLiteral("tpAmb_B24=2"),
        QStringLiteral("finNFe_B25=1"),
        QStringLiteral("indFinal_B25a=0"),
        QStringLiteral("indPres_B25b=1"),
        QStringLiteral("procEmi_B26=0"),
        QStringLiteral("verProc_B27=KORDA 1.0"),
        QStringLiteral("CNPJ_C02=12345678000199"),
        QStringLiteral("xNome_C03=MATRIZ"),
        QStringLiteral("xLgr_C06=RUA DAS INDUSTRIAS"),
        QStringLiteral("nro_C07=100"),
        QStringLiteral("xBairro_C09=CIC"),
        QStringLiteral("cMun_C10=4106902"),
        QStringLiteral("xMun_C11=CURITIBA"),
        QStringLiteral("UF_C12=PR"),
        QStringLiteral("CEP_C13=81000000"),
        QStringLiteral("IE_C17=1234567890"),
        QStringLiteral("CRT_C21=3"),
        QStringLiteral("CNPJ_E02=98765432000110"),
        QStringLiteral("xNome_E04=CLIENTE DESTINO"),
        QStringLiteral("xLgr_E06=AVENIDA BRASIL"),
        QStringLiteral("nro_E07=200"),
        QStringLiteral("xBairro_E09=CENTRO"),
        QStringLiteral("cMun_E10=4106902"),
        QStringLiteral("xMun_E11=CURITIBA"),
        QStringLiteral("UF_E12=PR"),
        QStringLiteral("indIEDest_E16a=1"),
        QStringLiteral("IE_E17=9876543210"),
        QStringLiteral("vBC_W03=125.00"),
        QStringLiteral("vICMS_W04=22.50"),
        QStringLiteral("vICMSDeson_W04a=0"),
        QStringLiteral("vFCP_W04h=0"),
        QStringLiteral("vBCST_W05=0"),
        QStringLiteral("vST_W06=0"),
        QStringLiteral("vFCPST_W06a=0"),
        QStringLiteral("vFCPSTRet_W06b=0"),
        QStringLiteral("vProd_W07=125.00"),
        QStringLiteral("vFrete_W08=0"),
        QStringLiteral("vSeg_W09=0"),
        QStringLiteral("vDesc_W10=0"),
        QStringLiteral("vII_W11=0"),
        QStringLiteral("vIPI_W12=0"),
        QStringLiteral("vIPIDevol_W12a=0"),
        QStringLiteral("vPIS_W13=0"),
        QStringLiteral("vCOFINS_W14=0"),
        QStringLiteral("vOutro_W15=0"),
        QStringLiteral("vNF_W16=125.00"),
        QStringLiteral("modFrete_X02=9"),
        QStringLiteral("INCLUIRITEM"),
        QStringLiteral("nItem_H02=1"),
        QStringLiteral("cProd_I02=P1"),
        QStringLiteral("cEAN_I03=SEM GTIN"),
        QStringLiteral("xProd_I04=CORTE BOVINO"),
        QStringLiteral("NCM_I05=02013000"),
        QStringLiteral("CFOP_I08=5101"),
        QStringLiteral("uCom_I09=KG"),
        QStringLiteral("qCom_I10=10.0000"),
        QStringLiteral("vUnCom_I10a=12.5000"),
        QStringLiteral("vProd_I11=125.00"),
        QStringLiteral("cEANTrib_I12=SEM GTIN"),
        QStringLiteral("uTrib_I13=KG"),
        QStringLiteral("qTrib_I14=10.0000"),
        QStringLiteral("vUnTrib_I14a=12.5000"),
        QStringLiteral("indTot_I17b=1"),
        QStringLiteral("orig_N11=0"),
        QStringLiteral("CST_N12=00"),
        QStringLiteral("modBC_N13=3"),
        QStringLiteral("vBC_N15=125.00"),
        QStringLiteral("pICMS_N16=18.00"),
        QStringLiteral("vICMS_N17=22.50"),
        QStringLiteral("CST_Q06=07"),
        QStringLiteral("CST_S06=07"),
        QStringLiteral("SALVARITEM"),
        QStringLiteral("INCLUIRPARTE=YA"),
        QStringLiteral("tPag_YA02=01"),
        QStringLiteral("vPag_YA03=125.00"),
        QStringLiteral("SALVARPARTE=YA"),
        QStringLiteral("EmailDestinatario=a@b.com"),
        QStringLiteral("SALVAR"),
    }
        .join(QStringLiteral("\r\n"));
}

// Turns a thrown edoc::Error into its message, so that a test can compare it as a value.
QString erroDe(const std::function<void()>& f)
{
    // Catches edoc::Error and nothing else; another exception type escapes and GoogleTest reports
    // it as a failure of the test.
    try {
        f();
    } catch (const edoc::Error& e) {
        return e.message();
    }
    // A marker rather than an empty string, so that a call that did not throw cannot be mistaken
    // for an error with an empty message.
    return QStringLiteral("<sem erro>");
}

// Reads a whole file as UTF-8. A file that cannot be opened gives a marker text, so the comparison
// that follows fails and shows the reason instead of comparing with nothing.
QString Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<sem arquivo>");
}

// Compares the whole output, so a field in the wrong group, out of order or missing breaks the
// test. It also pins the choice of group by tax code: CST_N12=00 opens ICMS00, while 01 in CST_Q06
// and CST_S06 opens PISAliq and COFINSAliq.
TEST(NfeLayoutTest, CadaCampoNoSeuGrupoNaOrdemDoLeiaute)
{
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    // The names come out in the layout's spelling although the input is upper case, and the letter
    // and number suffix is dropped: CUF_B02 becomes cUF. VERSAO_A02, ID_A03 and NITEM_H02 become
    // attributes instead of elements. EmailDestinatario is a directive to the component and leaves
    // no trace in the XML.
    EXPECT_EQ(edoc::nfeBatchToXml(Tx2(chave1, 4321)),
              QStringLiteral("<?xml version=\"1.0\"?><enviNFe xmlns=\"") + ns +
                  QStringLiteral("\" versao=\"4.00\"><NFe xmlns=\"") + ns +
                  QStringLiteral("\"><infNFe Id=\"NFe") + chave1 +
                  QStringLiteral("\" versao=\"4.00\"><ide><cUF>41</cUF><natOp>VENDA &amp; CIA</natOp>"
                                 "<nNF>4321</nNF><NFref><refNFe>") +
                  chave2 +
                  QStringLiteral(
                      "</refNFe></NFref></ide><emit><xNome>MATRIZ</xNome><enderEmit><xLgr>RUA A</xLgr>"
                      "</enderEmit><CRT>3</CRT></emit><dest><CNPJ>98765432000110</CNPJ></dest>"
                      "<det nItem=\"1\"><prod><cProd>P1</cProd><xProd>CORTE 1</xProd></prod><imposto>"
                      "<vTotTrib>0</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST><vICMS>22.50</vICMS>"
                      "</ICMS00></ICMS><PIS><PISAliq><CST>01</CST></PISAliq></PIS><COFINS><COFINSAliq>"
                      "<CST>01</CST></COFINSAliq></COFINS></imposto></det><total><ICMSTot><vNF>125.00</vNF>"
                      "</ICMSTot></total><transp><modFrete>9</modFrete></transp><cobr><fat><nFat>1</nFat>"
                      "</fat><dup><nDup>001</nDup><vDup>125.00</vDup></dup></cobr><pag><detPag><tPag>01"
                      "</tPag><vPag>125.00</vPag></detPag></pag><infAdic><infCpl>OBS</infCpl></infAdic>"
                      "</infNFe></NFe></enviNFe>"));
    // Two texts joined by a line feed make one batch, although the lines inside each end in CRLF,
    // so both endings must be accepted. The keys come back in document order without the NFe
    // prefix. Both texts also cite chave2 in REFNFE_BA02, and the result still has two entries, so
    // a referenced key is not counted as a document.
    EXPECT_EQ(edoc::nfeBatchKeys(edoc::nfeBatchToXml(Tx2(chave1, 1) + u'\n' + Tx2(chave2, 2))),
              (QStringList{chave1, chave2}));
}

// Pins the exact message for each kind of refusal.
TEST(NfeLayoutTest, LinhaForaDoLeiauteEErro)
{
    // Pairs a text with the whole message expected for it.
    struct Caso {
        QString tx2;
        QString erro;
    };
    const Caso casos[] = {
        {QStringLiteral("INCLUIR\nID_A03=NFe1\nCAMPO_Q99X=1\nSALVAR"),
         QStringLiteral("Linha 3 do TX2: campo desconhecido no leiaute da NF-e: CAMPO_Q99X")},
        {QStringLiteral("INCLUIR\nsem igual\nSALVAR"),
         QStringLiteral("Linha 2 do TX2: campo desconhecido no leiaute da NF-e: sem igual")},
        {QStringLiteral("CUF_B02=41"),
         QStringLiteral("Linha 1 do TX2 fora de um bloco INCLUIR/SALVAR: CUF_B02=41")},
        {QStringLiteral("INCLUIR\nINCLUIRPARTE=XYZ\nSALVAR"),
         QStringLiteral("Linha 2 do TX2: parte desconhecida no leiaute da NF-e: XYZ")},
        {QStringLiteral("INCLUIR\nCUF_B02=41"), QStringLiteral("O TX2 termina sem o SALVAR da NF-e.")},
        {QStringLiteral("NumLote=3"), QStringLiteral("O TX2 não contém nenhuma NF-e.")},
        // A field given twice in one instance of its group is no value of
        // the document: a second recipient, total or key.
        {QStringLiteral("INCLUIR\nCNPJ_E02=98765432000110\nxNome_E04=A\nCNPJ_E02=11111111000111\nSALVAR"),
         QStringLiteral("Linha 4 do TX2: campo repetido no mesmo grupo da NF-e: CNPJ_E02")},
        {QStringLiteral("INCLUIR\nVNF_W16=125.00\nvNF_W16=1.00\nSALVAR"),
         QStringLiteral("Linha 3 do TX2: campo repetido no mesmo grupo da NF-e: vNF_W16")},
        {QStringLiteral("INCLUIR\nID_A03=NFe1\nID_A03=NFe2\nSALVAR"),
         QStringLiteral("Linha 3 do TX2: campo repetido no mesmo grupo da NF-e: ID_A03")},
        {QStringLiteral("INCLUIR\nINCLUIRITEM\nCPROD_I02=P1\nCPROD_I02=P2\nSALVARITEM\nSALVAR"),
         QStringLiteral("Linha 4 do TX2: campo repetido no mesmo grupo da NF-e: CPROD_I02")},
        // Parts and item fields only where the layout has them.
        {QStringLiteral("INCLUIR\nINCLUIRPARTE=DI\nnDI_I19=1\nSALVARPARTE=DI\nSALVAR"),
         QStringLiteral("Linha 2 do TX2: parte fora do seu lugar no leiaute da NF-e: DI")},
        {QStringLiteral("INCLUIR\nINCLUIRITEM\nINCLUIRPARTE=AUTXML\nCNPJ_GA02=11111111000111\nSALVAR"),
         QStringLiteral("Linha 3 do TX2: parte fora do seu lugar no leiaute da NF-e: AUTXML")},
        {QStringLiteral("INCLUIR\nINCLUIRITEM\nINCLUIRPARTE=ADI\nSALVAR"),
         QStringLiteral("Linha 3 do TX2: parte fora do seu lugar no leiaute da NF-e: ADI")},
        {QStringLiteral("INCLUIR\nINCLUIRITEM\nINCLUIRCOBRANCA\nSALVAR"),
         QStringLiteral("Linha 3 do TX2: parte fora do seu lugar no leiaute da NF-e: COBRANCA")},
        {QStringLiteral("INCLUIR\nINCLUIRITEM\nCPROD_I02=P1\nSALVARITEM\nXPED_I60=77\nSALVAR"),
         QStringLiteral("Linha 5 do TX2: campo do item fora de um INCLUIRITEM: XPED_I60")},
    };
    // The failing text is printed with the result, since the loop runs every case from the same
    // line of code.
    for (const Caso& c : casos)
        EXPECT_EQ(erroDe([&] { edoc::nfeBatchToXml(c.tx2); }), c.erro) << c.tx2.toStdString();
    // Each instance of a repeating group holds its own fields.
    EXPECT_EQ(erroDe([&] {
                  // The counterpart of the repeat checks above: CPROD_I02 appears in two items,
                  // nAdicao_I26 in two ADI parts of one DI, and nDup_Y08 in two bills. A check
                  // that remembered fields for the whole NF-e, and not per open instance of a
                  // group, would refuse this text.
                  edoc::nfeBatchToXml(QStringLiteral(
                      "INCLUIR\nINCLUIRITEM\nCPROD_I02=P1\nINCLUIRPARTE=DI\nnDI_I19=1\nINCLUIRPARTE=ADI\n"
                      "nAdicao_I26=1\nSALVARPARTE=ADI\nINCLUIRPARTE=ADI\nnAdicao_I26=2\nSALVARPARTE=ADI\n"
                      "SALVARPARTE=DI\nSALVARITEM\nINCLUIRITEM\nCPROD_I02=P2\nSALVARITEM\nINCLUIRCOBRANCA\n"
                      "nDup_Y08=001\nSALVARCOBRANCA\nINCLUIRCOBRANCA\nnDup_Y08=002\nSALVARCOBRANCA\nSALVAR"));
              }),
              QStringLiteral("<sem erro>"));
}

// The digest and the signature are computed over these bytes, so a difference of one character
// here would make another program's check of the signature fail.
TEST(XmlSignatureTest, FormaCanonica)
{
    // The input is chosen to break the canonical rules: attributes out of order, a greater-than
    // sign escaped inside an attribute, and an empty element in its short form.
    pugi::xml_document d;
    d.load_string("<a xmlns=\"urn:x\"><b z=\"1\" a=\"&quot;&gt;\">t&amp;&gt;</b><c/></a>");
    // Taken alone, the inner element must carry the namespace it inherits from its parent, as
    // infNFe must when it is signed inside its NFe. Attributes are sorted with xmlns first, and
    // the greater-than sign stays escaped in text but not in an attribute value.
    EXPECT_EQ(edoc::canonicalXml(d.document_element().first_child()),
              QByteArray("<b xmlns=\"urn:x\" a=\"&quot;>\" z=\"1\">t&amp;&gt;</b>"));
    // From the root the namespace is written once, on the outer element, and not repeated on b.
    // The empty c becomes a start tag and an end tag.
    EXPECT_EQ(edoc::canonicalXml(d.document_element()),
              QByteArray("<a xmlns=\"urn:x\"><b a=\"&quot;>\" z=\"1\">t&amp;&gt;</b><c></c></a>"));
}

// Gives the transmission tests a fake authority, a folder and a certificate. GoogleTest builds a
// new object per test, so requests, receipts and files do not carry over from one test to the
// next.
class NfeTransmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The certificate must exist before a test signs anything. ASSERT_TRUE in SetUp keeps the
        // test body from running when the file could not be written, which would otherwise show up
        // as a confusing signing error.
        certificado = pasta.filePath(QStringLiteral("empresa.pfx"));
        ASSERT_TRUE(fakes::writeSigningCertificate(certificado, QStringLiteral("s3nha")));
    }
    // Builds a component aimed at this test's fake, with the password SetUp gave the certificate.
    // It comes back by value, so a test can change its state, mode or password without touching
    // the fixture.
    edoc::DocumentComponent nfe()
    {
        edoc::DocumentComponent c(edoc::DocumentKind::Nfe, 1, {sefaz.url(), 2000});
        c.cnpj = QStringLiteral("12345678000199");
        c.certificatePath = certificado;
        c.certificatePassword = QStringLiteral("s3nha");
        c.recipientXmlFolder = pasta.filePath(QStringLiteral("xml"));
        return c;
    }
    FakeSefaz sefaz;
    // Deleted with its contents when the fixture is destroyed, so tests need no clean-up of the
    // XML they write.
    QTemporaryDir pasta;
    QString certificado;
};

// Covers a batch of two, where each infNFe gets its own signature with a reference to its own Id.
TEST_F(NfeTransmissionTest, AssinaCadaInfNFeEAAssinaturaConfere)
{
    edoc::DocumentComponent c = nfe();
    const QString assinado =
        c.signDocument(c.convertBatchToXml(NotaCompleta(chave1, 1) + u'\n' + NotaCompleta(chave2, 2)));
    // The verifier returns an empty string when every signature checks, and otherwise a message
    // that starts with the Id of the document at fault.
    EXPECT_EQ(edoc::verifyNfeSignatures(assinado), QString());
    EXPECT_EQ(assinado.count(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")), 2);
    EXPECT_TRUE(assinado.contains(QStringLiteral("<Reference URI=\"#NFe") + chave2 + u'"'));

    // Changes a signed field of the second NF-e alone: the first has nNF 1 and does not match the
    // search. The digest no longer fits, and the message must name chave2, not the batch.
    QString alterado = assinado;
    alterado.replace(QStringLiteral("<nNF>2</nNF>"), QStringLiteral("<nNF>3</nNF>"));
    EXPECT_EQ(edoc::verifyNfeSignatures(alterado),
              QStringLiteral("NFe") + chave2 + QStringLiteral(": o resumo do infNFe não confere"));

    // The text is already signed and valid, so the refusal can come only from opening the
    // certificate with the wrong password.
    c.certificatePassword = QStringLiteral("errada");
    EXPECT_EQ(erroDe([&] { c.signDocument(assinado); }),
              QStringLiteral("Certificado digital ilegível ou senha incorreta: ") + certificado);
}

// Follows a batch through its three answers: received (103), still processing (105) and processed
// (104). The authorised XML may appear only at the last, and only for the document that was
// accepted.
TEST_F(NfeTransmissionTest, EnviaLoteConsultaReciboEGravaXmlAutorizado)
{
    edoc::DocumentComponent c = nfe();
    // Set before the batch is queried, so the receipt denies chave2 while chave1 keeps the fake's
    // normal authorisation. One batch thus tests both outcomes.
    sefaz.setProtocol(chave2, 110, QStringLiteral("Uso Denegado"));
    const QString lote =
        c.signDocument(c.convertBatchToXml(NotaCompleta(chave1, 1) + u'\n' + NotaCompleta(chave2, 2)));
    const QString envio = c.sendBatch(QStringLiteral("1"), lote);
    EXPECT_TRUE(envio.contains(QStringLiteral("<cStat>103</cStat>")));
    EXPECT_TRUE(envio.contains(QStringLiteral("<nRec>") + sefaz.lastReceipt() + QStringLiteral("</nRec>")));
    const FakeSefaz::Request& pedido = sefaz.requests().back();
    EXPECT_EQ(pedido.field(QStringLiteral("idLote")), QStringLiteral("1"));
    EXPECT_EQ(pedido.parameter(QStringLiteral("modo")), QStringLiteral("NORMAL"));
    EXPECT_EQ(pedido.parameter(QStringLiteral("modelo")), QStringLiteral("NFE"));
    // Checks the body as posted: adding the batch number and sending must leave the signed infNFe
    // elements unchanged.
    EXPECT_EQ(edoc::verifyNfeSignatures(pedido.body), QString());

    // This answer serves one request. The first query gets 105, and the second, with the same
    // receipt, gets the fake's ordinary 104.
    sefaz.answer(FakeSefaz::NfeReceipt,
                 FakeSefaz::Answer::status(105, QStringLiteral("Lote em processamento")));
    const QString emProcessamento = c.queryReceipt(sefaz.lastReceipt());
    EXPECT_FALSE(emProcessamento.contains(QStringLiteral("protNFe")));
    // A batch still in process has no protocol yet, so writing the file now would store an NF-e
    // without its authorisation.
    EXPECT_FALSE(QFile::exists(QDir(c.xmlFolder()).filePath(chave1 + QStringLiteral("-nfe.xml"))));

    const QString recibo = c.queryReceipt(sefaz.lastReceipt());
    EXPECT_EQ(sefaz.requests().back().field(QStringLiteral("nRec")), sefaz.lastReceipt());
    EXPECT_TRUE(recibo.contains(QStringLiteral("<cStat>104</cStat>")));
    const QString autorizado = Ler(QDir(c.xmlFolder()).filePath(chave1 + QStringLiteral("-nfe.xml")));
    EXPECT_TRUE(autorizado.startsWith(
        QStringLiteral("<?xml version=\"1.0\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                       "versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") +
        chave1))
        << autorizado.toStdString();
    EXPECT_TRUE(autorizado.contains(
        QStringLiteral(
            "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>KORDA-SEFAZ-1.0</verAplic>"
            "<chNFe>") +
        chave1));
    // Cuts the NF-e out of the nfeProc: from the start of "<NFe" up to the end of "</NFe>", whose
    // 6 characters are added to the length. The search is case sensitive, so "<nfeProc" does not
    // match. The NFe declares its own xmlns, so its canonical form, and with it the signature,
    // survives the move.
    EXPECT_EQ(edoc::verifyNfeSignatures(autorizado.mid(autorizado.indexOf(QStringLiteral("<NFe")))
                                            .left(autorizado.indexOf(QStringLiteral("</NFe>")) + 6 -
                                                  autorizado.indexOf(QStringLiteral("<NFe")))),
              QString());
    // A denied document gets no authorised XML.
    EXPECT_FALSE(QFile::exists(QDir(c.xmlFolder()).filePath(chave2 + QStringLiteral("-nfe.xml"))));
}

// The component's mode picks the service, unless the batch's text overrides it.
TEST_F(NfeTransmissionTest, LoteVaiAoServicoDoModoSalvoQuandoOTextoPedeONormal)
{
    edoc::DocumentComponent c = nfe();
    c.setOperationMode(edoc::OperationMode::SvcAn);
    c.sendBatch(QStringLiteral("2"), c.signDocument(c.convertBatchToXml(NotaCompleta(chave1, 1))));
    EXPECT_EQ(sefaz.requests().back().parameter(QStringLiteral("modo")), QStringLiteral("SVCAN"));
    // The directive stands after SALVAR, outside the NF-e block, and is still honoured. The
    // component's mode was not changed back, so NORMAL here comes from the text alone, for this
    // batch.
    c.sendBatch(QStringLiteral("3"), c.signDocument(c.convertBatchToXml(
                                         NotaCompleta(chave1, 1) + QStringLiteral("\nignorarmodo=true"))));
    EXPECT_EQ(sefaz.requests().back().parameter(QStringLiteral("modo")), QStringLiteral("NORMAL"));
}

// Sends the same cancellation twice: refused first, then registered. Only the second may leave a
// file, since its presence stands for a registered event.
TEST_F(NfeTransmissionTest, EventoDeCancelamentoGravaOXmlSomenteQuandoRegistrado)
{
    edoc::DocumentComponent c = nfe();
    // Replaces the answer to the next cancellation only; the second call below gets the fake's
    // normal registration.
    sefaz.answer(FakeSefaz::NfeCancel,
                 FakeSefaz::Answer::status(573, QStringLiteral("Duplicidade de evento")));
    const QString recusa = c.cancelEvent(
        chave1, QStringLiteral("141260000000001"), QStringLiteral("ERRO DE DIGITACAO"),
        QStringLiteral("2026-12-11T09:14:00"), 1, QStringLiteral("-03:00"), QStringLiteral("1"));
    EXPECT_TRUE(recusa.contains(QStringLiteral("<cStat>573</cStat>")));
    // Same folder as the authorised XML, but with the suffix -caneve, so the event does not
    // overwrite the NF-e file of the same key.
    const QString arquivo = QDir(c.xmlFolder()).filePath(chave1 + QStringLiteral("-caneve.xml"));
    EXPECT_FALSE(QFile::exists(arquivo));

    c.cancelEvent(chave1, QStringLiteral("141260000000001"), QStringLiteral("ERRO DE DIGITACAO"),
                  QStringLiteral("2026-12-11T09:14:00"), 1, QStringLiteral("-03:00"), QStringLiteral("1"));
    // Taken after the second call, so these checks read the accepted request. The date-time
    // travels without offset, and the offset goes in a field of its own.
    const FakeSefaz::Request& pedido = sefaz.requests().back();
    EXPECT_EQ(pedido.path, QStringLiteral("/nfe/cancelamento"));
    EXPECT_EQ(pedido.field(QStringLiteral("chave")), chave1);
    EXPECT_EQ(pedido.field(QStringLiteral("protocolo")), QStringLiteral("141260000000001"));
    EXPECT_EQ(pedido.field(QStringLiteral("justificativa")), QStringLiteral("ERRO DE DIGITACAO"));
    EXPECT_EQ(pedido.field(QStringLiteral("dataHora")), QStringLiteral("2026-12-11T09:14:00"));
    EXPECT_EQ(pedido.field(QStringLiteral("sequencia")), QStringLiteral("1"));
    EXPECT_EQ(pedido.field(QStringLiteral("fusoHorario")), QStringLiteral("-03:00"));
    EXPECT_EQ(pedido.field(QStringLiteral("idLote")), QStringLiteral("1"));
    const QString evento = Ler(arquivo);
    EXPECT_TRUE(
        evento.contains(QStringLiteral("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"")));
    // This protocol differs from the 141260000000001 sent in the request, so finding it shows that
    // the authority's answer was stored and not merely an echo of the request.
    EXPECT_TRUE(evento.contains(QStringLiteral("<nProt>141260000009999</nProt>")));
}

} // namespace

namespace {

// Schema checks and posts here take bytes, while the texts are QString.
QByteArray Utf8(const QString& texto)
{
    return texto.toUtf8();
}

} // namespace

// What the component sends and keeps is the authority's NF-e: the batch it
// posts, the NF-e in it with the state's offset, the nfeProc it writes.
TEST_F(NfeTransmissionTest, NFeEnviadaEGravadaConfereComOsEsquemasDaSefaz)
{
    edoc::DocumentComponent c = nfe();
    // The offset comes from uf at the time of conversion: MT gives -04:00 and PR gives -03:00 for
    // the same local hour. The hour itself is not shifted. Setting uf after convertBatchToXml
    // would be too late for that text.
    c.uf = QStringLiteral("MT");
    const QString xml = c.convertBatchToXml(NotaCompleta(chave1, 1));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>2026-12-10T08:00:00-04:00</dhEmi>"
                                            "<dhSaiEnt>2026-12-10T09:00:00-04:00</dhSaiEnt>")));
    c.uf = QStringLiteral("PR");
    c.sendBatch(QStringLiteral("7"), c.signDocument(c.convertBatchToXml(NotaCompleta(chave1, 1))));
    const QString enviado = sefaz.requests().back().body;
    EXPECT_EQ(edoc::schemaError(Utf8(enviado), edoc::SchemaKind::NfeEnvi), QString());
    EXPECT_TRUE(enviado.contains(QStringLiteral("<dhEmi>2026-12-10T08:00:00-03:00</dhEmi>")));
    // The batch number given to sendBatch is placed ahead of the NF-e, where the schema wants it.
    // It can be added after signing because the signatures refer to infNFe and not to the batch
    // around it.
    EXPECT_TRUE(enviado.startsWith(
        QStringLiteral("<?xml version=\"1.0\"?><enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                       "versao=\"4.00\"><idLote>7")));

    const QString recibo = c.queryReceipt(sefaz.lastReceipt());
    EXPECT_EQ(edoc::schemaError(Utf8(recibo), edoc::SchemaKind::NfeRetConsReci), QString());
    const QString autorizado = Ler(QDir(c.xmlFolder()).filePath(chave1 + QStringLiteral("-nfe.xml")));
    // If the file had not been written, Ler would return its marker, which is not XML, and the
    // schema check would fail.
    EXPECT_EQ(edoc::schemaError(Utf8(autorizado), edoc::SchemaKind::NfeProc), QString());
}

// A document the schema refuses is stopped before it is signed, with the
// schema's message; nothing reaches the authority.
TEST_F(NfeTransmissionTest, NFeForaDoEsquemaERecusadaAntesDeAssinar)
{
    edoc::DocumentComponent c = nfe();
    QString semNcm = NotaCompleta(chave2, 2);
    // Removes the line with its CRLF, so no blank line is left. The first NF-e of the batch is
    // valid, and the error must name the second by its key; the whole batch is refused for it.
    semNcm.remove(QStringLiteral("NCM_I05=02013000\r\n"));
    const QString lote = c.convertBatchToXml(NotaCompleta(chave1, 1) + u'\n' + semNcm);
    EXPECT_EQ(
        erroDe([&] { c.signDocument(lote); }),
        QStringLiteral("Falha no Schema XML da NF-e ") + chave2 +
            QStringLiteral(": Linha 1: Element 'CFOP': This element is not expected. Expected is ( NCM )."));
    // Here the required date is absent, so the schema stumbles on the next element, dhSaiEnt.
    // Conversion itself raises no error for a missing field; the schema check inside signDocument
    // does.
    QString semData = NotaCompleta(chave1, 1);
    semData.remove(QStringLiteral("dhEmi_B09=2026-12-10T08:00:00\r\n"));
    EXPECT_EQ(erroDe([&] { c.signDocument(c.convertBatchToXml(semData)); }),
              QStringLiteral("Falha no Schema XML da NF-e ") + chave1 +
                  QStringLiteral(": Linha 1: Element 'dhSaiEnt': This element is not expected. Expected is ( "
                                 "dhEmi )."));
    EXPECT_EQ(sefaz.requests().size(), 0u);
}

// The loopback authority answers a batch its schema refuses as a real one:
// 225, with the schema's message.
TEST_F(NfeTransmissionTest, SefazRecusaLoteForaDoEsquemaComOStatus225)
{
    // Posts directly, without the component, whose signing step would stop such a batch before it
    // could be sent.
    net::HttpClient http;
    const QString lote =
        QStringLiteral("<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\" "
                       "modelo=\"NFE\"><idLote>1</idLote><indSinc>0</indSinc></enviNFe>");
    // The path is appended without a slash, so this relies on the fake's url ending in one.
    const net::HttpResponse resposta =
        http.post(QUrl(sefaz.url().toString() + QStringLiteral("nfe/autorizacao")), Utf8(lote));
    EXPECT_EQ(resposta.text(),
              QStringLiteral(
                  "<?xml version=\"1.0\"?><retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                  "versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>KORDA-SEFAZ-1.0</verAplic><cStat>225</cStat>"
                  "<xMotivo>Rejeição: Falha no Schema XML do lote de NFe: Linha 1: Element 'enviNFe', "
                  "attribute 'modelo': The attribute 'modelo' is not allowed.</xMotivo><cUF>41</cUF>"
                  "<dhRecbto>2026-12-10T14:32:11-03:00</dhRecbto></retEnviNFe>"));
    // A refused batch is given no receipt, so there is nothing to query afterwards.
    EXPECT_EQ(sefaz.lastReceipt(), QString());
}

// Signing again replaces every old signature of the document: one kept
// beside the new one would be the one a reader checks.
TEST_F(NfeTransmissionTest, AssinarDeNovoTiraTodasAsAssinaturasAntigas)
{
    edoc::DocumentComponent c = nfe();
    const QString assinado = c.signDocument(c.convertBatchToXml(NotaCompleta(chave1, 1)));
    // The space after the name keeps the search from matching SignatureMethod or SignatureValue,
    // which lie inside the element.
    const qsizetype inicio = assinado.indexOf(QStringLiteral("<Signature "));
    // The 12 is the length of "</Signature>", so the copy includes its end tag. Inserted at the
    // same position, it gives two adjacent, identical signatures.
    const QString assinatura =
        assinado.mid(inicio, assinado.indexOf(QStringLiteral("</Signature>")) + 12 - inicio);
    QString duas = assinado;
    duas.insert(inicio, assinatura);
    // As the signer writes it, and indented as another program would.
    QString indentada = duas;
    // The line break and spaces go between NFe and infNFe, outside the signed element. They put a
    // text node beside infNFe, which the signer must tolerate while it looks for old signatures.
    indentada.replace(QStringLiteral("><infNFe"), QStringLiteral(">\n  <infNFe"));
    for (const QString& texto : {duas, indentada}) {
        ASSERT_EQ(texto.count(QStringLiteral("<Signature ")), 2);
        // Calls the signer itself rather than signDocument, to test the replacement apart from the
        // component's schema check.
        const QString novo = edoc::signNfeDocuments(texto, certificado, QStringLiteral("s3nha"));
        EXPECT_EQ(novo.count(QStringLiteral("<Signature ")), 1);
        EXPECT_EQ(edoc::verifyNfeSignatures(novo), QString());
    }
}

// The loopback authority never authorises a document before its issue: an
// NF-e issued after the fake's own time is authorised a minute after it, in
// its offset; an older one at the fake's time. (CT-e and MDF-e receipts follow
// their issue by two seconds: CteMdfeTransmissionTest.)
TEST_F(NfeTransmissionTest, SefazAutorizaNFeDepoisDaEmissao)
{
    // One batch holds an NF-e issued after the fake's time and one issued before it, so both rules
    // are tested in a single receipt.
    edoc::DocumentComponent c = nfe();
    QString recente = NotaCompleta(chave1, 1);
    recente.replace(QStringLiteral("dhEmi_B09=2026-12-10T08:00:00"),
                    QStringLiteral("dhEmi_B09=2026-12-19T12:03:20"));
    c.sendBatch(QStringLiteral("1"),
                c.signDocument(c.convertBatchToXml(recente + u'\n' + NotaCompleta(chave2, 2))));
    const QString recibo = c.queryReceipt(sefaz.lastReceipt());
    // The batch's own time here follows the newer document: 12:03:20 plus one minute is 12:04:20
    // on the 19th. A batch time left at the fake's clock would come before that document's
    // authorisation.
    EXPECT_TRUE(recibo.contains(QStringLiteral("<dhRecbto>2026-12-19T12:04:20-03:00</dhRecbto><protNFe")));
    EXPECT_TRUE(recibo.contains(chave1 + QStringLiteral("</chNFe><dhRecbto>2026-12-19T12:04:20-03:00")));
    // Issued at 08:00:00 on the 10th, before the fake's 14:32:11 of that day, so it keeps the
    // fake's time even beside a later document.
    EXPECT_TRUE(recibo.contains(chave2 + QStringLiteral("</chNFe><dhRecbto>2026-12-10T14:32:11-03:00")));
}
