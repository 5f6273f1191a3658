#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/XmlSignature.h"
#include "tests/edoc/CteMdfeTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using edoc::SchemaKind;
using fakes::FakeSefaz;

namespace {

using namespace cte_mdfe;

const QString chaveCte = QStringLiteral("41261212345678000199570010000008011000000010");
const QString chaveMdfe = QStringLiteral("41261212345678000199580010000000071000000070");

// The CT-e and MDF-e components of an issuer with its certificate, speaking
// to the loopback authority, writing the authorised documents to a folder.
class CteMdfeTransmissionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pasta = new QTemporaryDir;
        ASSERT_TRUE(fakes::writeSigningPem(pasta->filePath(QStringLiteral("empresa.pem")), 40));
    }
    static void TearDownTestSuite()
    {
        delete pasta;
        pasta = nullptr;
    }
    edoc::DocumentComponent componente(edoc::DocumentKind kind) const
    {
        edoc::DocumentComponent c(kind, 1, {sefaz.url(), 3000});
        c.cnpj = QStringLiteral("12345678000199");
        c.uf = QStringLiteral("PR");
        c.certificatePath = pasta->filePath(QStringLiteral("empresa.pem"));
        c.recipientXmlFolder = xml.path();
        return c;
    }
    QByteArray Arquivo(const QString& nome) const
    {
        QFile f(QDir(xml.path()).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static std::string Erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const edoc::SchemaRefusal& e) {
            return "recusa: " + e.message().toStdString();
        } catch (const edoc::Error& e) {
            return e.message().toStdString();
        }
        return "<sem erro>";
    }

    static QTemporaryDir* pasta;
    QTemporaryDir xml;
    FakeSefaz sefaz;
};

QTemporaryDir* CteMdfeTransmissionTest::pasta = nullptr;

TEST_F(CteMdfeTransmissionTest, CteAutorizadoComProtocoloDepoisDaEmissaoEProcessadoNoEsquema)
{
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    const QString resposta = cte.sendCteSync(cte.signCte(cte.generateCteXml(TextoTX2(tx2Cte))));
    EXPECT_EQ(edoc::schemaError(resposta.toUtf8(), SchemaKind::CteRet).toStdString(), "");
    EXPECT_TRUE(resposta.contains(u"<dhRecbto>2026-12-15T08:30:02-03:00</dhRecbto>"))
        << resposta.toStdString();
    const QByteArray processado = Arquivo(chaveCte + QStringLiteral("-cte.xml"));
    EXPECT_EQ(edoc::schemaError(processado, SchemaKind::CteProc).toStdString(), "");
    EXPECT_TRUE(
        processado.contains("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe"))
        << processado.left(200).toStdString();
}

TEST_F(CteMdfeTransmissionTest, MdfeAutorizadoComProtocoloDepoisDaEmissaoEProcessadoNoEsquema)
{
    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    const QString resposta = mdfe.sendMdfeSync(mdfe.signMdfe(mdfe.convertMdfeTx2ToXml(TextoTX2(tx2Mdfe))));
    EXPECT_EQ(edoc::schemaError(resposta.toUtf8(), SchemaKind::MdfeRet).toStdString(), "");
    EXPECT_TRUE(resposta.contains(u"<dhRecbto>2026-12-15T08:30:02-03:00</dhRecbto>"))
        << resposta.toStdString();
    EXPECT_EQ(edoc::schemaError(Arquivo(chaveMdfe + QStringLiteral("-mdfe.xml")), SchemaKind::MdfeProc)
                  .toStdString(),
              "");
}

// The component refuses what the schema refuses before it signs, and
// nothing reaches the authority.
TEST_F(CteMdfeTransmissionTest, DocumentoSemCampoRecusadoAntesDeAssinarComAMensagemDoEsquema)
{
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    const QString semLogradouro =
        cte.generateCteXml(TextoTX2(ComLinha(tx2Cte, QStringLiteral("xLgr_119="), {})));
    EXPECT_EQ(Erro([&] { (void)cte.signCte(semLogradouro); }),
              "recusa: Falha no Schema XML do CT-e: Linha 1: Element 'nro': This element is not expected. "
              "Expected is ( xLgr ).");
    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    const QString semRodado =
        mdfe.convertMdfeTx2ToXml(TextoTX2(ComLinha(tx2Mdfe, QStringLiteral("tpRod_rodo_34="), {})));
    EXPECT_EQ(
        Erro([&] { (void)mdfe.signMdfe(semRodado); }),
        "recusa: Falha no Schema XML do MDF-e: Modal rodoviário: Linha 1: Element 'tpCar': This element is "
        "not expected. Expected is ( tpRod ).");
    EXPECT_TRUE(sefaz.requests().empty());
}

// A document signed past the component's check is refused by the
// authority with the schema's status, whatever was scripted, and nothing
// is kept as authorised.
TEST_F(CteMdfeTransmissionTest, AutoridadeRecusaOQueOEsquemaRecusaComOStatus225)
{
    const QString certificado = pasta->filePath(QStringLiteral("empresa.pem"));
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    const QString semLogradouro =
        cte.generateCteXml(TextoTX2(ComLinha(tx2Cte, QStringLiteral("xLgr_119="), {})));
    const QString resposta = cte.sendCteSync(edoc::signCteDocument(semLogradouro, certificado, QString()));
    EXPECT_TRUE(
        resposta.contains(u"<cStat>225</cStat><xMotivo>Rejeição: Falha no Schema XML do CT-e: Linha 1: "
                          u"Element 'nro': This element is not expected. Expected is ( xLgr ).</xMotivo>"))
        << resposta.toStdString();
    EXPECT_FALSE(resposta.contains(u"<nProt>"));
    EXPECT_TRUE(Arquivo(chaveCte + QStringLiteral("-cte.xml")).isEmpty());

    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    sefaz.answer(FakeSefaz::MdfeAuthorization, FakeSefaz::Answer::status(100, QStringLiteral("Autorizado")));
    const QString semRodado =
        mdfe.convertMdfeTx2ToXml(TextoTX2(ComLinha(tx2Mdfe, QStringLiteral("tpRod_rodo_34="), {})));
    const QString recusa = mdfe.sendMdfeSync(edoc::signMdfeDocuments(semRodado, certificado, QString()));
    EXPECT_TRUE(
        recusa.contains(u"<cStat>225</cStat><xMotivo>Rejeição: Falha no Schema XML do MDF-e: Modal "
                        u"rodoviário: Linha 1: Element 'tpCar': This element is not expected. Expected "
                        u"is ( tpRod ).</xMotivo>"))
        << recusa.toStdString();
    EXPECT_TRUE(Arquivo(chaveMdfe + QStringLiteral("-mdfe.xml")).isEmpty());
}

} // namespace
