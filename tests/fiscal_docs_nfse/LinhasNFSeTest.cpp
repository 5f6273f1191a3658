#include "NFSeFixture.h"

#include <QPushButton>

namespace {

using fakes::NfseStore;

// A city name or a taker's e-mail holding line breaks stays on its own line
// of the RPS batch: nothing it holds becomes a line of the text.
TEST_F(NFSeTest, QuebrasDeLinhaDaCidadeEDoEmailFicamNaPropriaLinha)
{
    NFSe(9001, QStringLiteral("D"), 15);
    FechaChave();
    Cidade(QStringLiteral("Uberlândia\npadrao=Outro"));
    exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE_EMAIL SET EMAIL = 'tomador@cliente.com.br\r\n"
                        "EmailCCo=espiao@fora.example%1INJ=1' WHERE ID_ENTIDADE_EMAIL = 1")
             .arg(QChar(0x2028)));
    NaTela({9001}, [&](TF_eDoc& f) { f.btnEnvia->click(); });

    const QList<NfseStore::Request> envios = nfse.requests(NfseStore::envia);
    ASSERT_EQ(envios.size(), 1);
    const QStringList lote = envios[0].field(QStringLiteral("arquivo")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lote.mid(0, 3), (QStringList{QStringLiteral("formato=tx2"), QStringLiteral("padrao=TecnoNFSe"),
                                           QStringLiteral("nomecidade=Uberlândia padrao=Outro")}));
    EXPECT_EQ(
        lote.filter(QStringLiteral("Email")),
        QStringList{QStringLiteral("EmailDestinatario=tomador@cliente.com.br EmailCCo=espiao@fora.example "
                                   "INJ=1")});
    EXPECT_TRUE(lote.filter(QStringLiteral("INJ=")).size() == 1 &&
                lote.filter(QStringLiteral("padrao=")).size() == 2)
        << lote.join(u'\n').toStdString();
}

} // namespace
