/*
 * Builds the environment for the invoice header tests: an in-memory database with demo rows, the
 * data module connected to it, and an editor whose partner, reference and transport sections are
 * bound to the invoice query. SetUp goes from database to connection, data, editor and sections,
 * and TearDown goes back the other way. Tests start a row with NovaNota, set fields through F and
 * call the section handlers directly. All of them share the one current row of the invoice query.
 */
#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/InvoiceRoutines.h"
#include "hostdb/PartesDemoData.h"
#include "hostdb/standins/PartesStandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

// The demo database (invoice and party rows) with the editor on the
// workspace's invoice list of company 1; each test inserts or edits a row
// and calls the sections' handlers as the controls would.
class PartesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerInvoiceRoutines();
        hostdb::registerPartesStandIns();
        // FAIL ends SetUp at once and googletest then skips the test body, so a broken demo script
        // is reported with its database error and not as a crash later on.
        try {
            banco = hostdb::createDatabase(QStringLiteral(":memory:"));
            hostdb::fillInvoiceDemoData(*banco);
            hostdb::fillPartesDemoData(*banco);
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
        // The module's own connection over the test database, as the host hands it over.
        if (!DataModule_Library)
            IniciaBiblioteca();
        // The module works on the handle that banco owns, so banco must stay open until LibExit
        // has run in TearDown.
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        dados = std::make_unique<TNota_Entrada_Dados>(DataModule_Library->Database1);
        dados->EmpresaAtual = [] { return 1.0; };
        // This flag lives outside the fixture, so it is reset here to keep one test's value from
        // reaching the next.
        NotaGeradaPorXML = false;
        editor = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        editor->SetDados(*dados);
        // The editor keeps a plain pointer into dados, which therefore has to outlive it.
        editor->MainTable = &dados->Q_Nota_Entrada;
        dados->Q_Empresa.Open();
        dados->Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {rtl::Variant(1)});
        const double hoje = std::floor(dados->DataHoraServidor());
        // Opens the invoice list for company 1 over the last 60 days; with today as 46000 the
        // range is 45940 to 46000. NovaNota inserts into this open query.
        PesquisaNotasEntrada(dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, 1, cpDocumento,
                             QStringLiteral("="), {}, {}, hoje - 60, hoje);
        // Fatal checks, because the Vincula calls below go through these pointers.
        ASSERT_NE(editor->Partes, nullptr);
        ASSERT_NE(editor->Referencias, nullptr);
        ASSERT_NE(editor->Transporte, nullptr);
        partes = editor->Partes;
        referencias = editor->Referencias;
        transporte = editor->Transporte;
        partes->Vincula();
        referencias->Vincula();
        transporte->Vincula();
        // While this is false the client load does nothing, so it is set as it would be once the
        // editor is shown.
        editor->V_Carrega_CPF_CNPJ = true;
    }

    void TearDown() override
    {
        // The order matters: the editor points into dados, and dados uses the library's
        // connection.
        editor.reset();
        dados.reset();
        LibExit();
    }

    db::Query& nota() { return dados->Q_Nota_Entrada; }
    db::Field& F(const char* nome) { return nota().FieldByName(QString::fromUtf8(nome)); }

    // A new invoice of company 1, its partner fields as the editor shows them first.
    void NovaNota()
    {
        // Clearing the remembered codes makes the first partner exit treat whatever is typed as a
        // change.
        nota().Insert();
        F("CODIGO_EMPRESA").SetAsInteger(1);
        editor->vCGCFornecedorold.clear();
        editor->v_codigo_fornecedor_old = 0;
        editor->v_codigo_cliente_old = 0;
    }

    // Runs a handler that may end in a silent abort; true when it aborted.
    static bool Aborta(const std::function<void()>& handler)
    {
        // Only the silent abort is caught; another exception passes through and fails the test.
        try {
            handler();
        } catch (const rtl::AbortException&) {
            return true;
        }
        return false;
    }

    void exec(const char* sql)
    {
        // A failed statement is reported with its SQL, but the test goes on, so later failures may
        // just follow from it.
        try {
            banco->Execute(QString::fromUtf8(sql));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << sql << ": " << e.text().toStdString();
        }
    }

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editor;
    // These point at sections obtained from the editor and dangle once TearDown has reset it.
    TNota_Entrada_Partes* partes = nullptr;
    TNota_Entrada_Referencias* referencias = nullptr;
    TNota_Entrada_Transporte* transporte = nullptr;
};
