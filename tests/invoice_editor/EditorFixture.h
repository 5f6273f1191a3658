#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/InvoiceRoutines.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Erro.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

// The demo invoices (company 1: 1 A with a delivered purchase order, 2 A,
// 3 D, 4 V, 5 O imported, 6 L, 7 F, 8 F, 9 F received, 10 D written off,
// 11 C, 12 R) on the module's connection, listed as the workspace lists
// them, and the editor handed the workspace's data without a workspace form.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerInvoiceRoutines();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        hostdb::fillInvoiceDemoData(*banco);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        Executa("UPDATE KORDA.CONFIG_KORDA SET ATIVA_LOG_AUDITORIA = 0");
        HabilitaLogAuditoria();
        // Without the access keys (whose dates and numbers the demo does not
        // keep in step) the header rules let every demo invoice be stored.
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = NULL, ID_MODELO_DOCUMENTO_EFD = 2");

        dados = std::make_unique<TNota_Entrada_Dados>(DataModule_Library->Database1);
        dados->EmpresaAtual = [] { return 1.0; };
        NotaGeradaPorXML = false;
        dados->Q_Empresa.Open();
        dados->Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {rtl::Variant(1)});
        const double hoje = std::floor(dados->DataHoraServidor());
        TSituacoesPesquisa todas{true, true, true, true, true, true, true, true};
        PesquisaNotasEntrada(dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, 1, cpDocumento,
                             QStringLiteral("="), {}, todas, hoje - 60, hoje);

        editor = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        editor->SetDados(*dados);
        F_Nota_Entrada_Detalhe_Novo = editor.get();
    }

    void TearDown() override
    {
        editor.reset();
        dados.reset();
        LibExit();
    }

    void Executa(const char* sql) { banco->Execute(QString::fromUtf8(sql)); }

    rtl::Variant Valor(const QString& sql) { return ValorSQL(*banco, sql); }
    rtl::Variant Valor(const char* sql) { return Valor(QString::fromUtf8(sql)); }

    db::Field& F(const char* nome) { return dados->Q_Nota_Entrada.FieldByName(QString::fromUtf8(nome)); }

    // Opens the invoice in the editor ("change" on the workspace); `acao`
    // works on the shown editor and must end its showing; `dialogos`
    // scripts the dialogs it meets.
    void Altera(int sequencial, ui::testing::DialogScript& script,
                std::function<void(TF_Nota_Entrada_Detalhe_Novo&)> acao,
                const std::function<void()>& dialogos = {})
    {
        ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                                                 {rtl::Variant(sequencial)}));
        script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([acao](TF_Nota_Entrada_Detalhe_Novo& f) {
            acao(f);
            return ui::mrNone;
        });
        if (dialogos)
            dialogos();
        editor->AlteraRegistro(dados->Q_Nota_Entrada);
    }

    // The save's steps after the divergence check, for an invoice the check
    // leaves open (the check itself has its own tests).
    void SemVerificacaoDivergencia()
    {
        delete editor->Divergencia;
        editor->Divergencia = nullptr;
    }

    // Requester panel shown: the workflow is on and category 1 asks for no
    // purchase order; the purchase-order group and the requester panel stand
    // for the controls their sections build.
    void ComSolicitante()
    {
        Executa("INSERT INTO KORDA_GER.GRUPO_WORKFLOW (ID_GRUPO_WORKFLOW, ID_TABELA_BASE, ATIVO) VALUES (1, "
                "1, 1)");
        Executa(
            "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_ORDEM_COMPRA = 0, CONTRATO_DESPESA = 0");
        auto* ordens = new QWidget(editor->TabSheetItens);
        ordens->setObjectName(QStringLiteral("GroupBox1"));
        auto* solicitante = new QWidget(editor->pnlParceiros);
        solicitante->setObjectName(QStringLiteral("panel_Solicitante"));
    }

    int Logs() { return Valor("SELECT COUNT(*) FROM KORDA.LOG_KORDA").toInt(); }

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editor;
};
