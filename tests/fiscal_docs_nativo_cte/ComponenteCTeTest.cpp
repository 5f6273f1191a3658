#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"

#include <gtest/gtest.h>

namespace {

// The CT-e component's own TX2 reading: the CT-e group is infCte, the
// groups after it its children, each field's tag without its layout number.
TEST(ComponenteCTeTest, TX2ViraOXmlDoCTe)
{
    const edoc::DocumentComponent cte(edoc::DocumentKind::Cte, 1);
    const QString xml = cte.generateCteXml(QStringLiteral(
        "Formato=tx2\r\nincluirCTe\r\nversao_2=3.00\r\nid_3="
        "CTe41261212345678000199570010000008011000000010\r\n"
        "cUF_5=41\r\nsalvarCTe\r\nincluirveic\r\nplaca_1059=ABC1234\r\nsalvarveic\r\nincluirObsCont\r\n"
        "XCAMPO_89=PLACA\r\nsalvarObsCont"));
    EXPECT_TRUE(
        xml.contains(u"<CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte "
                     u"versao=\"3.00\" Id=\"CTe41261212345678000199570010000008011000000010\">"
                     u"<cUF>41</cUF><veic><placa>ABC1234</placa></veic><ObsCont><XCAMPO>PLACA</XCAMPO>"
                     u"</ObsCont></infCte></CTe>"))
        << xml.toStdString();

    const std::pair<const char*, const char*> ruins[] = {
        {"incluirCTe\nid_3=CTe1\nincluirveic\nsalvarCTe",
         "Grupo do TX2 do CT-e fechado fora de ordem: salvarCTe"},
        {"cUF_5=41", "Linha do TX2 do CT-e fora de um grupo: cUF_5=41"},
        {"incluirCTe\ncUF_5=41\nsalvarCTe", "TX2 do CT-e sem a chave de acesso (id_3)."},
        {"incluirCTe\nid_3=CTe1\n1x=2\nsalvarCTe", "Linha do TX2 do CT-e inválida: 1x=2"},
    };
    for (const auto& [texto, erro] : ruins) {
        try {
            (void)cte.generateCteXml(QString::fromUtf8(texto));
            ADD_FAILURE() << texto;
        } catch (const edoc::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(erro)) << texto;
        }
    }
    const edoc::DocumentComponent nfe(edoc::DocumentKind::Nfe, 1);
    EXPECT_THROW((void)nfe.generateCteXml(QStringLiteral("incluirCTe")), edoc::Error);
}

} // namespace
