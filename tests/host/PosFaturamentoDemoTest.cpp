// Load list 9060 of company 1 as the tour walks it from the host's
// "Gerenciador e-Doc" menu: its send checks the card sale's
// pre-authorization at the checkout and Supplier Pay's, and after the
// authorisation captures the card payment, reports the invoicing to
// Supplier Pay with its boletos and sends the traceability XML.

#include "tests/host/HostDemo.h"

#include "hostdb/standins/PosFaturamentoStandIns.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "platform/db/Database.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

TEST_F(HostDemoTest, Romaneio9060EnviaComCartaoSupplierPayERastreabilidade)
{
    ui::testing::DialogScript script;
    QStringList envio;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        t.btnEnvia->click();
        envio = logGerenciador(t);
        return ui::mrOk;
    });
    ASSERT_TRUE(gerenciador(u"Romaneio 9060 (NF-e 5521 no cartão, 5522 do Supplier Pay, rastreabilidade)"_s));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.texts(), QStringList{});
    EXPECT_TRUE(emOrdem(
        envio,
        {u"Supplier Pay - Validando Pré-Autorizações...NFE 5522"_s, u"Supplier Pay - Pré-Autorizações - Ok"_s,
         u"Integração Vendas Cartão - Consultando Pagamento ...NFE 5521"_s,
         u"NFe: 5521 : Autorizado o uso da NF-e"_s, u"NFe: 5522 : Autorizado o uso da NF-e"_s,
         u"Supplier Pay - Enviando Faturamento ...NFE 5522"_s, u"Supplier Pay - Faturamento OK"_s,
         u"Supplier Pay - Solicitando Boletos ...NFE 5522"_s, u"Supplier Pay - Boletos Ok"_s,
         u"Integração Vendas Cartão - Atualizando valor da transação ...NFE 5521"_s,
         u"Integração Vendas Cartão - Transação OK"_s,
         u"Iniciando o envio do XML da Safe Trace... Romaneio: 9060"_s, u"Envio do XML Concluído!"_s}));
    EXPECT_EQ(linhas(u"SELECT NUMERO_DOCUMENTO || ' ' || SITUACAO FROM KORDA_NFE.NOTA_FISCAL "
                     u"WHERE ID_NOTA_FISCAL IN (9061, 9062) ORDER BY 1"_s),
              (QStringList{u"5521 A"_s, u"5522 A"_s}));
    EXPECT_EQ(
        linhas(u"SELECT OPERACAO || ' ' || STATUS || ' ' || VALOR FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO "
               u"WHERE SEQUENCIAL_PEDIDO = 90601 ORDER BY ID_HISTORICO_TRANSACAO_CARTAO"_s),
        (QStringList{u"F 7 2150"_s, u"V 2 2150"_s}));
    EXPECT_EQ(valor(u"SELECT CARTAO_SITUACAO FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 90601"_s), u"A");
    EXPECT_EQ(hostdb::supplierPayCalls(static_cast<sqlite3*>(banco().Handle())),
              (QStringList{u"REVALIDARPREAUTORIZACAO 9062"_s, u"ENVIARFATURAMENTO 9062"_s,
                           u"SOLICITARBOLETOS 9062"_s}));
    EXPECT_EQ(valor(u"SELECT SITUACAO FROM KORDA_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 9060"_s), u"E");
    // The box sent with its carcass, farm and animal transit guide.
    const QString xml =
        valor(u"SELECT XML_REMESSA FROM KORDA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 90601"_s);
    for (const char16_t* dado :
         {u"<idCaixa>CX9060100000001</idCaixa>", u"<nomePropriedade>FAZENDA SANTA LUZIA</nomePropriedade>",
          u"<GTA>MS-884512</GTA>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf16(dado))) << xml.toStdString();
}

} // namespace
