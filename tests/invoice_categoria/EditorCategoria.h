#pragma once

#include "hostdb/CategoriaDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/InvoiceRoutines.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include <cmath>
#include <memory>

// The editor on the demo database (companies 1 and 2, the category rows),
// handed to the module by DBSync, with the workspace's list of company 1
// open over the last 60 days as its MainTable.
class EditorCategoriaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerInvoiceRoutines();
        run([&] {
            banco = hostdb::createDatabase(QStringLiteral(":memory:"));
            hostdb::fillInvoiceDemoData(*banco);
            hostdb::fillCategoriaDemoData(*banco);
            if (!DataModule_Library)
                IniciaBiblioteca();
            DBSync(nullptr, banco->Handle(), nullptr);
            db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
            dados = std::make_unique<TNota_Entrada_Dados>(DataModule_Library->Database1);
            dados->EmpresaAtual = [] { return 1.0; };
            hoje = std::floor(dados->DataHoraServidor());
            PesquisaNotasEntrada(
                dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, 1, cpDocumento, QStringLiteral("="), {},
                TSituacoesPesquisa{true, true, true, true, true, true, true, true}, hoje - 60, hoje);
        });
        editor = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        editor->SetDados(*dados);
        editor->MainTable = &dados->Q_Nota_Entrada;
        ASSERT_NE(editor->Categoria, nullptr);
        ASSERT_NE(editor->Totais, nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        dados.reset();
        LibExit();
    }

    static void run(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
    }

    void exec(const char* sql)
    {
        run([&] { banco->Execute(QString::fromUtf8(sql)); });
    }
    rtl::Variant valor(const char* sql) { return ValorSQL(*banco, QString::fromUtf8(sql)); }

    db::Query& Nota() { return dados->Q_Nota_Entrada; }
    db::Field& F(const char* nome) { return Nota().FieldByName(QString::fromUtf8(nome)); }
    TNota_Entrada_Categoria& Cat() { return *editor->Categoria; }
    TNota_Entrada_Totais& Tot() { return *editor->Totais; }

    // A new invoice of company 1 with the category, as the workspace's "new" leaves it.
    void NovaNota(int categoria)
    {
        Nota().Insert();
        F("CODIGO_EMPRESA").SetAsInteger(1);
        F("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(categoria);
        editor->auxT = 0;
    }

    // An existing invoice of the list, in edit state.
    void AlteraNota(double numero)
    {
        ASSERT_TRUE(Nota().Locate(QStringLiteral("NOTA_ENTRADA"), {rtl::Variant(numero)}));
        Nota().Edit();
        editor->auxT = 1;
    }

    bool AbaVisivel(const char* nome)
    {
        const QString n = QString::fromUtf8(nome);
        if (editor->PageControl1->pageIndex(n) >= 0)
            return editor->PageControl1->isTabVisible(n);
        return editor->PageControl2->isTabVisible(n);
    }

    // Any dialog a test does not script fails it instead of waiting for a user.
    ui::testing::DialogScript semDialogos;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editor;
    double hoje = 0;
};
