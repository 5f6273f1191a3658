/*
 * Builds a fresh in-memory demo database for each test, logs the session on as DEMO in company 1
 * and points that company's document service at a loopback port. Direct prints are diverted into
 * impressos, so tests drive the real manager windows through a DialogScript and then inspect the
 * collected documents. The derived class adds the steps shared by the freight-letter tests:
 * ticking the CT-e, choosing what to print and confirming the end message. SetUp and TearDown must
 * stay paired, because the printer hook and the library outlive a single test.
 */
#pragma once

#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/DemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/printing/U_ModeloDocumento.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/report/Document.h"
#include "platform/report/testing/PageLayout.h"
#include "platform/ui/ConfirmCheckDialog.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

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
        // The library module is created only if none exists yet, while DBSync runs for every test
        // because each one has a new database handle.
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
        // The hook captures this, so it must not outlive the fixture. The previous printer is kept
        // in antes and put back first thing in TearDown.
        antes = DefineImpressoraDireta([this](const report::Document& d) { impressos.push_back(d); });
    }
    void TearDown() override
    {
        DefineImpressoraDireta(antes);
        LibExit();
    }

    // Declared before store, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the service outlives its store.
    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    std::unique_ptr<db::Database> banco;
    std::vector<report::Document> impressos;
    TImpressoraDireta antes;
};

// The demo's trip 9150 as the freight-letter tests print it: CT-e 803 has the
// demo's freight letter.
class DemoCartaFreteTest : public DemoGerenciadorFixture {
protected:
    // Reads the top-level text items of the first page only, in page order. An index beyond the
    // printed documents throws through at() instead of reading outside the vector.
    QStringList Textos(int documento)
    {
        QStringList r;
        for (const report::PageItem& item : impressos.at(documento).pages.at(0).items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                r << t->text;
        return r;
    }
    // "Documentos" of the CT-e shown, the freight letter (or the fuel
    // orders) printed.
    void ImprimeCarta(ui::testing::DialogScript& script, TF_eDoc& t,
                      const std::function<void()>& pergunta = {}, bool abastecimento = false)
    {
        script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos& d) {
            // The letter must come ticked by default; this is checked before the boxes are
            // changed.
            EXPECT_TRUE(d.chkCartaFrete->isChecked());
            for (QCheckBox* outro : {d.chkAbastecimento, d.chkContrato, d.chkDeclaracao})
                outro->setChecked(false);
            d.chkCartaFrete->setChecked(!abastecimento);
            d.chkAbastecimento->setChecked(abastecimento);
            // Runs before the end message is queued, so a reprint question that it expects stands
            // ahead of that message in the script, as it appears on screen.
            if (pergunta)
                pergunta();
            script.expect(QString::fromUtf16(MsgProcessoConcluido));
            d.B_Imprime->click();
            return ui::mrOk;
        });
        t.btnDocumentosClick(t.btnDocumentos);
    }
    // The host's CT-e 803 ticked and its "Documentos" printed once.
    void ImprimeDoMenu(bool abastecimento)
    {
        ui::testing::DialogScript script;
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& lista = t.nucleo().Q_Cte();
            // No row is searched for: the edit lands on the current one, which is the CT-e that
            // the call with 9103 brings up.
            lista.Edit();
            lista.FieldByName(u"SEL"_s).SetAsInteger(1);
            lista.Post();
            ImprimeCarta(script, t, {}, abastecimento);
            return ui::mrOk;
        });
        Ex_Gerenciador_eDoc(3, 9103);
        EXPECT_EQ(script.pending(), 0u);
    }
};
