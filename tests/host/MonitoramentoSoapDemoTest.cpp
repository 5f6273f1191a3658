// Load list 9070 of branch 34 as the tour opens it from the host's
// "Gerenciador e-Doc" menu: the send of its NF-e sends its trip to Ravex's
// SOAP trip service.

#include "tests/host/HostDemo.h"

#include "module/edoc_manager/core/U_eDoc.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

TEST_F(HostDemoTest, Romaneio9070EnvioMandaAViagemAoRavex)
{
    ui::testing::DialogScript script;
    QStringList log;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.BtnMonitoramento->isVisible());
        t.btnEnvia->click();
        log = logGerenciador(t);
        return ui::mrOk;
    });
    ASSERT_TRUE(gerenciador(
        u"Romaneio 9070 da filial Campo Grande (NF-e 5531 em digitação, monitoramento Ravex SOAP)"_s));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(emOrdem(log, {u"NFe: 5531 : Autorizado o uso da NF-e"_s,
                              u"Iniciando o envio do XML da Viagem... Romaneio: 9070"_s,
                              u"Envio do XML Concluído!"_s, u"75341 - Viagem importada com sucesso"_s}));
    EXPECT_EQ(linhas(u"SELECT STATUS_MONITORAMENTO || ' ' || PROTOCOLO_ENVIO_MONI FROM KORDA_VEN.ROMANEIO "
                     u"WHERE SEQUENCIAL_ROMANEIO = 9070"_s),
              QStringList{u"A 75341"_s});
    // The trip as it went, stored without the service's password.
    const QString xml = valor(u"SELECT XML_ENVIO_MONITORAMENTO FROM KORDA_VEN.ROMANEIO WHERE "
                              u"SEQUENCIAL_ROMANEIO = 9070"_s);
    for (const char16_t* dado :
         {u"<Identificador>9070</Identificador>", u"<CNPJUnidade>12.345.678/0034-93</CNPJUnidade>",
          u"<Placa>KRD7E53</Placa>", u"<Valor>12640.9</Valor>", u"<Login>korda.demo</Login>", u"<Senha />"})
        EXPECT_TRUE(xml.contains(QString::fromUtf16(dado))) << xml.toStdString();
}

} // namespace
