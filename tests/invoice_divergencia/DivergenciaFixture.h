/*
 * Gives each divergence and occurrence-report test its own in-memory database and an editor
 * working on it. SetUp fills the demo data, connects the library module and session user to that
 * database, then builds the data object and the editor on top. A test then calls Abre, which loads
 * the invoice list, puts one invoice in edit state and keeps its key in sequencial for the SQL
 * helpers. F reaches the editor's row and Gravado the stored one, so comparing them shows what has
 * been saved.
 */
#pragma once

#include "hostdb/DivergenciaDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/standins/LoginStandIn.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_editor/U_Nota_Entrada_Workflow.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <memory>

// googletest finds this overload by its name and argument type and uses it to show readable text
// in failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The demo database (invoices, divergences, reports) for the user DEMO, the
// workspace's invoice list over the last 60 days in every situation, and an
// editor whose MainTable is that list, on one invoice in edit state.
class DivergenciaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        hostdb::fillInvoiceDemoData(*banco);
        hostdb::fillDivergenciaDemoData(*banco);
        // Paper invoices (model 01): the demo NF-e keys do not match their invoices' fields, and the
        // header rules would stop every store on them.
        banco->Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = NULL, "
                                      "ID_MODELO_DOCUMENTO_EFD = 2"));
        // The library module is global and outlives a test: it is created once, and DBSync then
        // points it at this test's database.
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        // The hook captures this, so TearDown has to put the previous one back before the fixture
        // goes away.
        previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
        // A global, reset here so that a value left by another test has no effect.
        NotaGeradaPorXML = false;
        dados = std::make_unique<TNota_Entrada_Dados>(DataModule_Library->Database1);
        dados->EmpresaAtual = [] { return 1.0; };
        editor = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        editor->SetDados(*dados);
        F_Nota_Entrada_Detalhe_Novo = editor.get();
    }
    void TearDown() override
    {
        // The editor goes first because it works on the datasets in dados; both go before LibExit
        // and before the database they use.
        editor.reset();
        dados.reset();
        F_Nota_Entrada_Detalhe_Novo = nullptr;
        ui::Application::setExceptionHook(previousHook);
        LibExit();
    }

    // Opens the list of a company and puts the invoice of that number in edit state.
    void Abre(int empresa, int numero)
    {
        dados->EmpresaAtual = [empresa] { return double(empresa); };
        const double hoje = std::floor(dados->DataHoraServidor());
        TSituacoesPesquisa todas;
        // Without these, an invoice in one of the three situations could be left out of the list
        // and not be found below.
        todas.Fechadas = todas.Canceladas = todas.Denegadas = true;
        PesquisaNotasEntrada(dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, empresa, cpDocumento,
                             QStringLiteral("="), {}, todas, hoje - 60, hoje);
        ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(QStringLiteral("NOTA_ENTRADA"), {rtl::Variant(numero)}));
        sequencial = dados->Q_Nota_Entrada.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger();
        editor->MainTable = &dados->Q_Nota_Entrada;
        dados->Q_Nota_Entrada.Edit();
    }

    // The divergence check without its list of divergences (as with the console on).
    void VerificaSemLista()
    {
        const int console = dados->UtilizaConsoleDivergencia;
        dados->UtilizaConsoleDivergencia = 1;
        editor->Divergencia->Verifica_Divergencia();
        dados->UtilizaConsoleDivergencia = console;
    }

    db::Field& F(const char* nome) { return dados->Q_Nota_Entrada.FieldByName(QString::fromUtf8(nome)); }

    rtl::Variant Valor(const QString& sql)
    {
        // S is passed only when the SQL names it. The check is plain text, so another parameter
        // starting with :S would match too.
        return sql.contains(u":S") ? ValorSQL(*banco, sql, {{QStringLiteral("S"), sequencial}})
                                   : ValorSQL(*banco, sql);
    }
    QString Gravado(const char* coluna)
    {
        // A column name can't be a bound parameter, so it is put into the text.
        return Valor(
                   QStringLiteral("SELECT %1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S")
                       .arg(QString::fromUtf8(coluna)))
            .toString();
    }
    void Executa(const QString& sql)
    {
        db::Params p;
        if (sql.contains(u":S"))
            p.CreateParam(QStringLiteral("S")).SetAsInteger(sequencial);
        banco->Execute(sql, p);
    }

    TNota_Entrada_Divergencia& Divergencia() { return *editor->Divergencia; }
    TNota_Entrada_Workflow& Workflow() { return *editor->Workflow; }
    TNota_Entrada_BO& BO() { return *editor->BO; }

    // Members are destroyed in reverse order, so the database, declared first, goes last.
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editor;
    // Stays 0 until Abre finds an invoice.
    std::int64_t sequencial = 0;
    ui::Application::ExceptionHook previousHook;
    QStringList errors;
};
