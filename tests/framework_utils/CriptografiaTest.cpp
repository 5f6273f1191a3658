#include "module/framework/U_RotinasGlobais_Boleto.h"
#include "platform/rtl/ConvertError.h"

#include <QSettings>
#include <QTemporaryDir>

#include "tests/framework_utils/QtPrint.h"
#include "tests/framework_utils/Utf8.h"

#include <gtest/gtest.h>

namespace {

QString cifra(const QString& texto, const QString& chave)
{
    return CriptografaTexto(u8("E"), texto, chave);
}

QString decifra(const QString& texto, const QString& chave)
{
    return CriptografaTexto(u8("D"), texto, chave);
}

// The cipher as fingerprints were written before codes 0 and 255 were
// handled, with a chosen start byte: every stored fingerprint is one of these.
QString cifraAntiga(const QString& texto, const QString& chave, int inicio)
{
    const QString k = chave + ChaveInternaPadraoCriptografia;
    qsizetype p = 0;
    int b = inicio;
    QString out = QString::number(b, 16).toUpper().rightJustified(2, u'0');
    for (QChar c : texto) {
        const int kc = k.at(p).unicode();
        p = (p + 1) % k.size();
        b = ((b + c.unicode()) % 255) ^ kc;
        out += QString::number(b, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

TEST(CriptografaTexto, BuiltInKeyDefaultIs47Characters)
{
    EXPECT_EQ(ChaveInternaPadraoCriptografia.size(), 47);
}

TEST(CriptografaTexto, StoredFingerprintsStillDecipher)
{
    // Written before the change, by the earlier cipher with the built-in key.
    EXPECT_EQ(
        decifra(u8("5AADDC1810300147163519325DE456E957C8252C321D393BE045F85DC26985FD411C2339"), u8("123")),
        u8("BANCO=001;CARTEIRA=17;ESPECIE=00002"));
    EXPECT_EQ(decifra(u8("FF0A9EEE28"), QString()), u8("Ação"));
    // Every start byte and every code the earlier cipher could bring back.
    QString todos;
    for (int c = 1; c <= 254; ++c)
        todos.append(QChar(char16_t(c)));
    for (int inicio = 0; inicio < 256; ++inicio)
        ASSERT_EQ(decifra(cifraAntiga(todos, u8("conta-7"), inicio), u8("conta-7")), todos) << inicio;
}

TEST(CriptografaTexto, RoundTripsEveryByteValueAndBeyond)
{
    QString todos;
    for (int c = 0; c <= 255; ++c)
        todos.append(QChar(char16_t(c)));
    for (int vez = 0; vez < 64; ++vez) {
        const QString cifrado = cifra(todos, u8("chave"));
        ASSERT_EQ(decifra(cifrado, u8("chave")), todos);
    }
    const QString misto = u8("\u0000ÿ\u00FF€ação\u4E2D\u0000\u0000");
    for (int vez = 0; vez < 64; ++vez)
        ASSERT_EQ(decifra(cifra(misto, QString()), QString()), misto);
    // The empty text comes back empty too.
    EXPECT_EQ(cifra(QString(), u8("k")).size(), 2);
    EXPECT_EQ(decifra(cifra(QString(), u8("k")), u8("k")), QString());
}

TEST(CriptografaTexto, CipherTextShape)
{
    const QString texto = u8("Texto de 1 a 254: ~ é ü");
    const QString a = cifra(texto, u8("k"));
    EXPECT_EQ(a.size(), 2 + 2 * texto.size());
    for (QChar c : a)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << int(c.unicode());
    // A random start byte: enciphering again gives another text (1 in 256 alike).
    bool diferente = false;
    for (int vez = 0; vez < 8 && !diferente; ++vez)
        diferente = cifra(texto, u8("k")) != a;
    EXPECT_TRUE(diferente);
    // The key matters.
    EXPECT_NE(decifra(a, u8("j")), texto);
}

TEST(CriptografaTexto, ModesAndBadCipherTexts)
{
    EXPECT_EQ(CriptografaTexto(u8("e"), u8("abc"), u8("k")), QString());
    EXPECT_EQ(CriptografaTexto(u8("X"), u8("abc"), u8("k")), QString());
    EXPECT_EQ(CriptografaTexto(QString(), u8("abc"), u8("k")), QString());
    EXPECT_THROW(decifra(u8("5AZZ"), u8("k")), rtl::EConvertError);
    EXPECT_THROW(decifra(u8("5A1"), u8("k")), rtl::EConvertError);
    EXPECT_THROW(decifra(QString(), u8("k")), rtl::EConvertError);
    // Lower-case pairs read as hexadecimal as well.
    EXPECT_EQ(decifra(u8("ff0a9eee28"), QString()), u8("Ação"));
}

TEST(CriptografaTexto, BuiltInKeyComesFromTheSettings)
{
    // Settings of this test only, in a folder of its own.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, pasta.path());
    QSettings settings;
    ASSERT_TRUE(settings.fileName().startsWith(pasta.path())) << settings.fileName().toStdString();
    settings.remove(ConfiguracaoChaveInternaCriptografia);
    EXPECT_EQ(ChaveInternaCriptografia(), ChaveInternaPadraoCriptografia);
    const QString antes = cifra(u8("abc"), u8("k"));

    settings.setValue(ConfiguracaoChaveInternaCriptografia, u8("outra chave interna"));
    settings.sync();
    EXPECT_EQ(ChaveInternaCriptografia(), u8("outra chave interna"));
    // Under another built-in key the text reads as garbage, or (the first pair
    // being random) as no cipher text at all.
    const auto sobOutraChave = [&] {
        try {
            return decifra(antes, u8("k"));
        } catch (const rtl::EConvertError&) {
            return QString();
        }
    };
    EXPECT_NE(sobOutraChave(), u8("abc"));
    EXPECT_EQ(decifra(cifra(u8("abc"), u8("k")), u8("k")), u8("abc"));

    // An empty setting does not leave the cipher without its key.
    settings.setValue(ConfiguracaoChaveInternaCriptografia, QString());
    settings.sync();
    EXPECT_EQ(ChaveInternaCriptografia(), ChaveInternaPadraoCriptografia);
    settings.remove(ConfiguracaoChaveInternaCriptografia);
    settings.sync();
    EXPECT_EQ(decifra(antes, u8("k")), u8("abc"));
}

TEST(BoletoHomologado, WarningText)
{
    EXPECT_EQ(TituloAvisoBoletoNaoHomologado(), u8(".:: Advertência ::."));
    EXPECT_EQ(
        MensagemBoletoNaoHomologado(u8("1234-5"), 17),
        u8("ATENÇÃO: Não está homologada a impressão de boleto para a conta 1234-5, espécie de cobrança "
           "00017  e não será possível a emissão do boleto, por favor, contacte o administrador do "
           "sistema!"));
    EXPECT_TRUE(MensagemBoletoNaoHomologado(u8("9"), 123456).contains(u8("cobrança 123456  e não")));
}

} // namespace
