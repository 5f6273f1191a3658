#pragma once

#include "hostdb/DivergenciaDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/standins/LoginStandIn.h"
#include "module/framework/U_BancoFramework.h"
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
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        hostdb::fillInvoiceDemoData(*banco);
        hostdb::fillDivergenciaDemoData(*banco);
        DefineBancoFramework(banco.get());
        previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
        NotaGeradaPorXML = false;
        dados = std::make_unique<TNota_Entrada_Dados>(*banco);
        dados->EmpresaAtual = [] { return 1.0; };
        editor = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        editor->SetDados(*dados);
    }
    void TearDown() override
    {
        editor.reset();
        dados.reset();
        ui::Application::setExceptionHook(previousHook);
        DefineBancoFramework(nullptr);
    }

    // Opens the list of a company and puts the invoice of that number in edit state.
    void Abre(int empresa, int numero)
    {
        dados->EmpresaAtual = [empresa] { return double(empresa); };
        const double hoje = std::floor(dados->DataHoraServidor());
        TSituacoesPesquisa todas;
        todas.Fechadas = todas.Canceladas = todas.Denegadas = true;
        PesquisaNotasEntrada(dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, empresa, cpDocumento,
                             QStringLiteral("="), {}, todas, hoje - 60, hoje);
        ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(QStringLiteral("NOTA_ENTRADA"), {rtl::Variant(numero)}));
        sequencial = dados->Q_Nota_Entrada.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger();
        editor->MainTable = &dados->Q_Nota_Entrada;
        dados->Q_Nota_Entrada.Edit();
    }

    db::Field& F(const char* nome) { return dados->Q_Nota_Entrada.FieldByName(QString::fromUtf8(nome)); }

    rtl::Variant Valor(const QString& sql) { return ValorSQL(*banco, sql, {{QStringLiteral("S"), sequencial}}); }
    QString Gravado(const char* coluna)
    {
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S")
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

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editor;
    std::int64_t sequencial = 0;
    ui::Application::ExceptionHook previousHook;
    QStringList errors;
};
