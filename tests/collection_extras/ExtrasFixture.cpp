/*
 * Prepares and clears what the tests of this folder share: private settings holding the
 * component's licence, the registered component and a fresh boleto form. The helpers then narrow
 * the data to one title, or read back the account object, a stored number or the text of a PDF.
 */
#include "tests/collection_extras/ExtrasFixture.h"

#include "platform/boleto/CobreBemX.h"
#include "platform/report/Document.h"

#include <QProcess>
#include <QSettings>

#include <variant>

void ExtrasTest::SetUp()
{
    GeracaoTest::SetUp();
    ASSERT_TRUE(configuracoes.isValid());
    // The path must be redirected before the first settings object is made, or the licence would
    // go to the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracoes.path());
    QSettings licenca(QStringLiteral("Korda"), QStringLiteral("CobreBemX"));
    licenca.setValue(QStringLiteral("Licenca/Banco"), QStringLiteral("237"));
    licenca.setValue(QStringLiteral("Licenca/Carteira"), QStringLiteral("09"));
    licenca.setValue(QStringLiteral("Licenca/Cedente"), QStringLiteral("FRIGORIFICO KORDA S/A"));
    boleto::registerCollectionComponent();
    form = std::make_unique<TF_eDocImpressaoBoleto>();
}

void ExtrasTest::TearDown()
{
    // The form goes before the base class clears what it was built on.
    form.reset();
    GeracaoTest::TearDown();
}

boleto::CollectionAccount& ExtrasTest::objetoConta()
{
    // The cast gives null both when no run has created an object and when it is of another type.
    auto* c = dynamic_cast<boleto::CollectionAccount*>(form->CobreBemX.get());
    if (!c)
        throw std::runtime_error("no CobreBemX account object");
    return *c;
}

void ExtrasTest::soUmTitulo()
{
    exec(QStringLiteral(
        "DELETE FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 502"));
}

QString ExtrasTest::numeroDoTitulo(int t)
{
    return valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORDA_FIN.TITULO_RECEBER "
                                "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                     .arg(t))
        .toString();
}

QString ExtrasTest::textoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
