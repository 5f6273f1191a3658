/*
 * Checks how the native window and the document component treat the company's certificate: the
 * expiry warning, a file that cannot be read and a path that leads nowhere. The window tests write
 * their own file at `certificado` and then call the check, comparing labels or scripted messages.
 * Two further tests cover a billing date that is not open and a date lookup for an MDF-e technical
 * note.
 */
#include "NativoFixture.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "platform/edoc/Error.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"

#include <QFile>
#include <QLabel>

namespace {

using Script = ui::testing::DialogScript;

TEST_F(NativoTest, AvisoDeVencimentoDoCertificadoPelosDias)
{
    // The cases sit on the limits: 49 days still warns, 50 gives an empty text, 0 has its own
    // wording and a negative count means expired.
    const struct {
        int dias;
        QString texto;
    } casos[] = {
        {49, QStringLiteral("Faltam 49 Dia(s) para vencer o Certificado Digital!")},
        {50, QString()},
        {0, QStringLiteral("O Certificado Digital Vence Hoje!")},
        {-2, QStringLiteral("O Certificado Digital expirou!")},
    };
    auto f = Tela();
    f->nucleo().abreParametros(1);
    for (const auto& c : casos) {
        // The same path is overwritten in each round, so the check has to read the file again and
        // may not keep an earlier expiry.
        ASSERT_TRUE(fakes::writeSelfSignedCertificate(certificado, c.dias));
        f->VerificaVencimentoCertificado(QStringLiteral("nfe"));
        EXPECT_EQ(f->lblInfoCertificado->text(), c.texto) << c.dias;
        // The date is shown in all the cases, also at 50 days, where the warning is empty.
        EXPECT_EQ(f->lblInfoDataCertificado->text(),
                  QDate::currentDate().addDays(c.dias).toString(QStringLiteral("dd/MM/yyyy")));
    }
    f->VerificaVencimentoCertificado(QStringLiteral("nfse"));
    EXPECT_EQ(f->lblInfoCertificado->text(), u"Data de Validade do Certificado não encontrada!");
}

TEST_F(NativoTest, CertificadoIlegivelAvisaSemMostrarASenha)
{
    QFile lixo(certificado);
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lixo.write("nada de certificado");
    // Closed before the check so that the bytes are on disk when the window reads them.
    lixo.close();
    auto f = Tela();
    // A distinctive password, so that the loop at the end can search for it in all the texts
    // shown.
    f->spdNFe().certificatePassword = QStringLiteral("s3gr3d0");
    Script script;
    script
        .expect(
            QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o parâmetro "
                           "\"caminho do certificado\"!\rCertificado digital ilegível ou senha incorreta: ") +
            certificado)
        .ofType(ui::mtError);
    f->VerificaVencimentoCertificado(QStringLiteral("nfe"));
    EXPECT_EQ(script.pending(), 0u);
    for (const QString& t : script.texts())
        EXPECT_FALSE(t.contains(u"s3gr3d0"));
}

TEST(CertificadoComponente, LeValidadeDoPemEFalhaSemArquivo)
{
    QTemporaryDir pasta;
    const QString pem = pasta.filePath(QStringLiteral("c.pem"));
    ASSERT_TRUE(fakes::writeSelfSignedCertificate(pem, 30));
    edoc::DocumentComponent c(edoc::DocumentKind::Nfe, 1);
    c.certificatePath = pem;
    EXPECT_EQ(c.certificateExpiry().date(), QDate::currentDate().addDays(30));
    // A missing file and an empty path both throw instead of giving back an invalid date.
    c.certificatePath = pasta.filePath(QStringLiteral("nao-existe.pfx"));
    EXPECT_THROW(c.certificateExpiry(), edoc::Error);
    c.certificatePath.clear();
    EXPECT_THROW(c.certificateExpiry(), edoc::Error);
}

TEST_F(NativoTest, DataDeFaturamentoNaoAberta)
{
    Script script;
    script.expect(QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! "))
        .ofType(ui::mtError);
    // Two effects are expected together: the error message is shown, then the abort exception
    // stops the caller.
    EXPECT_THROW(validarDataFaturamento(QStringLiteral("17/12/2026"), QStringLiteral("17/12/2026"), 1),
                 rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(NativoTest, NotaTecnicaDeMDFeInexistente)
{
    auto f = Tela();
    EXPECT_EQ(f->dataVigenciaNotaTecnicaMDFe(QStringLiteral("2020.001"), 1.0, 999),
              rtl::EncodeDate(2021, 1, 1));
}

} // namespace
