#pragma once

#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/DemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"
#include "platform/report/Document.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The demo database as the host builds it, company 1's document-manager
// service played by a loopback store; what the manager prints directly is
// kept in impressos.
class DemoGerenciadorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()),
                                  QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
        banco->Execute(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE CODIGO_EMPRESA = 1")
                .arg(servico.portText()));
        store.setLogin(QString::fromUtf16(hostdb::DemoEdocCnpj), QString::fromUtf16(hostdb::DemoEdocGrupo),
                       QString::fromUtf16(hostdb::DemoEdocUsuario),
                       QString::fromUtf16(hostdb::DemoEdocSenha));
        antes = DefineImpressoraDireta([this](const report::Document& d) { impressos.push_back(d); });
    }
    void TearDown() override
    {
        DefineImpressoraDireta(antes);
        LibExit();
    }

    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    std::unique_ptr<db::Database> banco;
    std::vector<report::Document> impressos;
    TImpressoraDireta antes;
};
