/*
 * Checks how the component turns TX2 text into CT-e XML, with no database, signing or sending
 * involved. One well-formed text is compared with the exact XML, then broken texts are compared
 * with their exact error messages.
 */
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"

#include <gtest/gtest.h>

namespace {

// The CT-e component's own TX2 reading: each field in its element of the
// layout, whatever group of the text it was written in and whatever case the
// database reported its name in; a whole document is tests/edoc's.
TEST(ComponenteCTeTest, TX2ViraOXmlDoLeiauteDoCTe)
{
    const edoc::DocumentComponent cte(edoc::DocumentKind::Cte, 1);
    // The names mix cases on purpose: CUF_5 must come out as cUF and rntrc_305 as RNTRC, deep
    // inside infModal.
    const QString xml =
        cte.generateCteXml(QStringLiteral("Formato=tx2\r\nincluirCTe\r\nVERSAO_2=4.00\r\nid_3="
                                          "CTe41261212345678000199570010000008011000000010\r\n"
                                          "CUF_5=41\r\nrntrc_305=12345678\r\nsalvarCTe\r\nincluirObsCont\r\n"
                                          "XCAMPO_89=PLACA\r\nXTEXTO_90=ABC1234\r\nsalvarObsCont"));
    EXPECT_EQ(
        xml.toStdString(),
        "<?xml version=\"1.0\"?><CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte "
        "Id=\"CTe41261212345678000199570010000008011000000010\" versao=\"4.00\"><ide><cUF>41</cUF></ide>"
        "<compl><ObsCont xCampo=\"PLACA\"><xTexto>ABC1234</xTexto></ObsCont></compl><infCTeNorm><infModal>"
        "<rodo><RNTRC>12345678</RNTRC></rodo></infModal></infCTeNorm></infCte></CTe>");

    const std::pair<const char*, const char*> ruins[] = {
        {"incluirCTe\nid_3=CTe1\nincluirveic\nsalvarCTe",
         "Linha 3 do TX2 do CT-e: grupo fora do leiaute do CT-e: incluirveic"},
        {"cUF_5=41", "Linha 1 do TX2 do CT-e: campo fora de um grupo: cUF_5=41"},
        {"incluirCTe\ncUF_5=41\nsalvarCTe", "TX2 do CT-e sem a chave de acesso (id_3)."},
        {"incluirCTe\nid_3=CTe1\n1x=2\nsalvarCTe",
         "Linha 3 do TX2 do CT-e: campo desconhecido no leiaute 4.00 do CT-e: 1x"},
    };
    for (const auto& [texto, erro] : ruins) {
        try {
            (void)cte.generateCteXml(QString::fromUtf8(texto));
            // Reached only when no error was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << texto;
        } catch (const edoc::Error& e) {
            EXPECT_EQ(e.message().toStdString(), erro) << texto;
        }
    }
    const edoc::DocumentComponent nfe(edoc::DocumentKind::Nfe, 1);
    // A component created for another document kind refuses the call.
    EXPECT_THROW((void)nfe.generateCteXml(QStringLiteral("incluirCTe")), edoc::Error);
}

} // namespace
