#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/NfeLayout.h"
#include "platform/edoc/XmlSignature.h"
#include "platform/xml/Document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

using fakes::FakeSefaz;

namespace {

const QString chave1 = QStringLiteral("41261212345678000199550010000043211000000010");
const QString chave2 = QStringLiteral("41261212345678000199550010000043221000000010");

// One NF-e's text as the builders write it: the ids upper case, the header's
// fields out of the layout's order, an item, a bill with one instalment, a
// payment part and the component's directives.
QString Tx2(const QString& chave, int numero)
{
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

QString erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const edoc::Error& e) {
        return e.message();
    }
    return QStringLiteral("<sem erro>");
}

QString Ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<sem arquivo>");
}

TEST(NfeLayoutTest, CadaCampoNoSeuGrupoNaOrdemDoLeiaute)
{
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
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
    EXPECT_EQ(edoc::nfeBatchKeys(edoc::nfeBatchToXml(Tx2(chave1, 1) + u'\n' + Tx2(chave2, 2))),
              (QStringList{chave1, chave2}));
}

TEST(NfeLayoutTest, LinhaForaDoLeiauteEErro)
{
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
    };
    for (const Caso& c : casos)
        EXPECT_EQ(erroDe([&] { edoc::nfeBatchToXml(c.tx2); }), c.erro) << c.tx2.toStdString();
}

TEST(XmlSignatureTest, FormaCanonica)
{
    pugi::xml_document d;
    d.load_string("<a xmlns=\"urn:x\"><b z=\"1\" a=\"&quot;&gt;\">t&amp;&gt;</b><c/></a>");
    EXPECT_EQ(edoc::canonicalXml(d.document_element().first_child()),
              QByteArray("<b xmlns=\"urn:x\" a=\"&quot;>\" z=\"1\">t&amp;&gt;</b>"));
    EXPECT_EQ(edoc::canonicalXml(d.document_element()),
              QByteArray("<a xmlns=\"urn:x\"><b a=\"&quot;>\" z=\"1\">t&amp;&gt;</b><c></c></a>"));
}

class NfeTransmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        certificado = pasta.filePath(QStringLiteral("empresa.pfx"));
        ASSERT_TRUE(fakes::writeSigningCertificate(certificado, QStringLiteral("s3nha")));
    }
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
    QTemporaryDir pasta;
    QString certificado;
};

TEST_F(NfeTransmissionTest, AssinaCadaInfNFeEAAssinaturaConfere)
{
    edoc::DocumentComponent c = nfe();
    const QString assinado = c.signDocument(c.convertBatchToXml(Tx2(chave1, 1) + u'\n' + Tx2(chave2, 2)));
    EXPECT_EQ(edoc::verifyNfeSignatures(assinado), QString());
    EXPECT_EQ(assinado.count(QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")), 2);
    EXPECT_TRUE(assinado.contains(QStringLiteral("<Reference URI=\"#NFe") + chave2 + u'"'));

    QString alterado = assinado;
    alterado.replace(QStringLiteral("<nNF>2</nNF>"), QStringLiteral("<nNF>3</nNF>"));
    EXPECT_EQ(edoc::verifyNfeSignatures(alterado),
              QStringLiteral("NFe") + chave2 + QStringLiteral(": o resumo do infNFe não confere"));

    c.certificatePassword = QStringLiteral("errada");
    EXPECT_EQ(erroDe([&] { c.signDocument(assinado); }),
              QStringLiteral("Certificado digital ilegível ou senha incorreta: ") + certificado);
}

TEST_F(NfeTransmissionTest, EnviaLoteConsultaReciboEGravaXmlAutorizado)
{
    edoc::DocumentComponent c = nfe();
    sefaz.setProtocol(chave2, 110, QStringLiteral("Uso Denegado"));
    const QString lote = c.signDocument(c.convertBatchToXml(Tx2(chave1, 1) + u'\n' + Tx2(chave2, 2)));
    const QString envio = c.sendBatch(QStringLiteral("1"), lote);
    EXPECT_TRUE(envio.contains(QStringLiteral("<cStat>103</cStat>")));
    EXPECT_TRUE(envio.contains(QStringLiteral("<nRec>") + sefaz.lastReceipt() + QStringLiteral("</nRec>")));
    const FakeSefaz::Request& pedido = sefaz.requests().back();
    EXPECT_EQ(pedido.field(QStringLiteral("idLote")), QStringLiteral("1"));
    EXPECT_EQ(pedido.attribute(QStringLiteral("modo")), QStringLiteral("NORMAL"));
    EXPECT_EQ(edoc::verifyNfeSignatures(pedido.body), QString());

    sefaz.answer(FakeSefaz::NfeReceipt,
                 FakeSefaz::Answer::status(105, QStringLiteral("Lote em processamento")));
    const QString emProcessamento = c.queryReceipt(sefaz.lastReceipt());
    EXPECT_FALSE(emProcessamento.contains(QStringLiteral("protNFe")));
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
        QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>") + chave1));
    EXPECT_EQ(edoc::verifyNfeSignatures(autorizado.mid(autorizado.indexOf(QStringLiteral("<NFe")))
                                            .left(autorizado.indexOf(QStringLiteral("</NFe>")) + 6 -
                                                  autorizado.indexOf(QStringLiteral("<NFe")))),
              QString());
    // A denied document gets no authorised XML.
    EXPECT_FALSE(QFile::exists(QDir(c.xmlFolder()).filePath(chave2 + QStringLiteral("-nfe.xml"))));
}

TEST_F(NfeTransmissionTest, LoteVaiAoServicoDoModoSalvoQuandoOTextoPedeONormal)
{
    edoc::DocumentComponent c = nfe();
    c.setOperationMode(edoc::OperationMode::SvcAn);
    c.sendBatch(QStringLiteral("2"), c.signDocument(c.convertBatchToXml(Tx2(chave1, 1))));
    EXPECT_EQ(sefaz.requests().back().attribute(QStringLiteral("modo")), QStringLiteral("SVCAN"));
    c.sendBatch(QStringLiteral("3"),
                c.signDocument(c.convertBatchToXml(Tx2(chave1, 1) + QStringLiteral("\nignorarmodo=true"))));
    EXPECT_EQ(sefaz.requests().back().attribute(QStringLiteral("modo")), QStringLiteral("NORMAL"));
}

TEST_F(NfeTransmissionTest, EventoDeCancelamentoGravaOXmlSomenteQuandoRegistrado)
{
    edoc::DocumentComponent c = nfe();
    sefaz.answer(FakeSefaz::NfeCancel,
                 FakeSefaz::Answer::status(573, QStringLiteral("Duplicidade de evento")));
    const QString recusa = c.cancelEvent(
        chave1, QStringLiteral("141260000000001"), QStringLiteral("ERRO DE DIGITACAO"),
        QStringLiteral("2026-12-11T09:14:00"), 1, QStringLiteral("-03:00"), QStringLiteral("1"));
    EXPECT_TRUE(recusa.contains(QStringLiteral("<cStat>573</cStat>")));
    const QString arquivo = QDir(c.xmlFolder()).filePath(chave1 + QStringLiteral("-caneve.xml"));
    EXPECT_FALSE(QFile::exists(arquivo));

    c.cancelEvent(chave1, QStringLiteral("141260000000001"), QStringLiteral("ERRO DE DIGITACAO"),
                  QStringLiteral("2026-12-11T09:14:00"), 1, QStringLiteral("-03:00"), QStringLiteral("1"));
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
    EXPECT_TRUE(evento.contains(QStringLiteral("<nProt>141260000009999</nProt>")));
}

} // namespace
