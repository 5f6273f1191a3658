/*
 * Gives each test a fresh in-memory demo database, a signing certificate and a fake authority.
 * Part of the wiring is process-wide (environment variable, component settings, settings folder),
 * so SetUp puts it in place before the database is built, and TearDown clears the variable, the
 * folder and the company parameters.
 */
#pragma once

#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/edoc/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The demo database as the host builds it, with the host's certificate and
// the loopback fiscal authority; the components' settings folder is `pasta`.
class DemoNativoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString certificado = pasta.filePath(QStringLiteral("demo.pem"));
        // The 40 days of validity reappear in the window's warning "Faltam 40 Dia(s)"; change both
        // together.
        ASSERT_TRUE(fakes::writeSigningPem(certificado, 40));
        qputenv("KORDA_DEMO_CERTIFICADO", certificado.toUtf8());
        edoc::setDefaultSettings({sefaz.url(), 3000});
        DefinePastaConfiguracaoComponentes(pasta.path());
        hostdb::registerStandIns();
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        // Skipped when the global library already exists.
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
    }
    void TearDown() override
    {
        qunsetenv("KORDA_DEMO_CERTIFICADO");
        DefinePastaConfiguracaoComponentes(QString());
        LimpaParametrosEmpresa();
        LibExit();
    }

    // Declared first and therefore destroyed last: the folder outlives the database and the fake
    // authority.
    QTemporaryDir pasta;
    fakes::FakeSefaz sefaz;
    std::unique_ptr<db::Database> banco;
};
