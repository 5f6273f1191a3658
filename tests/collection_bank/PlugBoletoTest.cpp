// The boleto service's addresses and the text helpers of its JSON.
#include "module/collection/U_FMXUtils.h"
#include "module/collection/U_PlugBoleto.h"
#include "platform/rtl/ConvertError.h"
#include "platform/ui/testing/GTest.h"

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The four base addresses set for a test and put back as they were after it.
class PlugBoletoTest : public ::testing::Test {
public:
    void SetUp() override
    {
        QSettings s(u"Korda"_s, u"NotaEntrada"_s);
        for (const QString& k : Chaves())
            if (s.contains(k))
                m_antes[k] = s.value(k);
        s.setValue(u"PlugBoleto/Producao"_s, u"api.boletos.exemplo:8443/"_s);
        s.setValue(u"PlugBoleto/ProducaoImpressao"_s, u"http://impressao.exemplo"_s);
        s.setValue(u"PlugBoleto/Homologacao"_s, u"homolog.exemplo"_s);
        s.setValue(u"PlugBoleto/HomologacaoImpressao"_s, u"homolog-impressao.exemplo"_s);
    }
    void TearDown() override
    {
        QSettings s(u"Korda"_s, u"NotaEntrada"_s);
        for (const QString& k : Chaves()) {
            const auto antes = m_antes.find(k);
            if (antes == m_antes.end())
                s.remove(k);
            else
                s.setValue(k, antes->second);
        }
    }
    static QStringList Chaves()
    {
        return {u"PlugBoleto/Producao"_s, u"PlugBoleto/ProducaoImpressao"_s, u"PlugBoleto/Homologacao"_s,
                u"PlugBoleto/HomologacaoImpressao"_s};
    }

private:
    std::map<QString, QVariant> m_antes;
};

} // namespace

TEST_F(PlugBoletoTest, ProducaoUmFalaComProducaoOutroValorComHomologacao)
{
    TServicosPlugBoleto s;
    s.Producao = u"1"_s;
    EXPECT_EQ(s.IncluiServicoBoleto(), u"https://api.boletos.exemplo:8443/api/v1/boletos/lote"_s);
    EXPECT_EQ(s.ConsultaBoleto(), u"https://api.boletos.exemplo:8443/api/v1/boletos"_s);
    EXPECT_EQ(s.SolicitandoPDF(), u"https://api.boletos.exemplo:8443/api/v1/boletos/impressao/lote"_s);
    EXPECT_EQ(s.DescartaServicoBoleto(), u"https://api.boletos.exemplo:8443/api/v1/boletos/descarta/lote"_s);
    EXPECT_EQ(s.ProtocoloPDF(), u"http://impressao.exemplo/api/v1/boletos/impressao/lote/"_s)
        << "a base with its own scheme keeps it";
    EXPECT_EQ(s.GeraArquivoRemessa(), u"https://homolog.exemplo/api/v1/remessas/lote"_s)
        << "homologation only, whatever the environment";
    for (const QString& outro : {u"0"_s, QString(), u"S"_s}) {
        s.Producao = outro;
        EXPECT_EQ(s.IncluiServicoBoleto(), u"https://homolog.exemplo/api/v1/boletos/lote"_s);
        EXPECT_EQ(s.ProtocoloPDF(), u"https://homolog-impressao.exemplo/api/v1/boletos/impressao/lote/"_s);
    }
    EXPECT_EQ(s.AlteraConvenioConta(),
              u"https://homolog-impressao.exemplo/api/v1/cedentes/contas/convenios/"_s);
}

TEST_F(PlugBoletoTest, AsConfiguracoesSaoDoProgramaDeTesteNuncaDoUsuario)
{
    const QString arquivo = QSettings(u"Korda"_s, u"NotaEntrada"_s).fileName();
    EXPECT_TRUE(arquivo.startsWith(QDir::tempPath() + u'/')) << arquivo.toStdString();
}

TEST_F(PlugBoletoTest, EnderecoNaoConfiguradoDaMensagemClara)
{
    QSettings(u"Korda"_s, u"NotaEntrada"_s).remove(u"PlugBoleto/Producao"_s);
    TServicosPlugBoleto s;
    s.Producao = u"1"_s;
    try {
        (void)s.IncluiServicoBoleto();
        FAIL() << "no address, no URL";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Atenção! O endereço do serviço de boletos não está configurado (PlugBoleto/Producao).");
    }
}

TEST(FMXUtilsTest, EscapesViramOCaractereInteiro)
{
    struct Caso {
        const char16_t* texto;
        const char16_t* esperado;
    };
    for (const Caso c :
         {Caso{u"Jos\\u00e9 da Concei\\u00e7\\u00e3o", u"José da Conceição"}, Caso{u"\\u4e2d", u"中"},
          Caso{u"\\ud83d\\ude00!", u"😀!"}, Caso{u"sem escape", u"sem escape"}, Caso{u"", u""}}) {
        SCOPED_TRACE(QString::fromUtf16(c.texto).toStdString());
        EXPECT_EQ(TFMXUtils::ReplaceHexToString(QString::fromUtf16(c.texto)), QString::fromUtf16(c.esperado));
    }
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(u"a\\u00zz"_s), rtl::EConvertError);
}

TEST(FMXUtilsTest, AuxiliaresDeTexto)
{
    EXPECT_EQ(TFMXUtils::HexToString(u"00E9"_s), u"é"_s);
    EXPECT_EQ(TFMXUtils::HexToString(u"004142"_s), u"AB"_s);
    EXPECT_EQ(TFMXUtils::RemoveAcento(u"Sujeito a Protesto após 5 dias — Ação"_s),
              u"Sujeito a Protesto apos 5 dias ? Acao"_s);
    EXPECT_EQ(TFMXUtils::StringToHex(u"A\né"_s), u"410AE9"_s);
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(u"\"a\",\"b\""_s), u"a,b"_s);
}
