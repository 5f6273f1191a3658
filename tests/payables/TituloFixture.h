#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/StandIns.h"
#include "hostdb/TitulosDemoData.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/testing/DialogScript.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

// The demo invoices with their payable titles (company 1, user DEMO: 1520/1
// and 1520/2 open and due later, 1490 settled, 87990 open and overdue, 1533
// approved, ALUGUEL-12 of other expenses), and the title list created the
// way the invoice editor creates it, unshown.
class TituloTest : public ::testing::Test {
public:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(u":memory:"_s);
        hostdb::fillInvoiceDemoData(*banco);
        hostdb::fillTitulosDemoData(*banco);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        Usuario(u"DEMO"_s);
        Executa(
            u"INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) "
            u"VALUES (1, 'DEMO', 'DEMO', 1)"_s);
        std::vector<rtl::Variant> empresa{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()), u"KORDA.PKG_KORDA.SET_EMPRESA"_s,
                                  empresa);
        lista = std::make_unique<TF_Titulo_Pagar>();
        F_Titulo_Pagar = lista.get();
    }

    void TearDown() override
    {
        F_Nota_Entrada_Detalhe_Novo = nullptr;
        lista.reset();
        nota.reset();
        editorNota.reset();
        LibExit();
    }

    void Usuario(const QString& nome)
    {
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), nome, 100);
    }

    void Executa(const QString& sql) { banco->Execute(sql); }
    rtl::Variant Valor(const QString& sql) { return ValorSQL(*banco, sql); }

    db::Query& Q() { return lista->Q_TituloPagar; }
    db::Field& F(const char* nome) { return Q().FieldByName(QString::fromUtf8(nome)); }

    // The invoice editor's opening of one title (or of none, for an insert).
    void AbreChave(const rtl::Variant& chave)
    {
        lista->Q_Empresa.Open();
        Q().Close();
        Q().ParamByName(u"CHAVE"_s).SetValue(chave);
        Q().ParamByName(u"EMPRESA"_s).SetAsInteger(0);
        Q().ParamByName(u"USUARIO"_s).SetAsString(u"DEMO"_s);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            Q().ParamByName(QString::fromUtf8(p)).SetAsString(u"S"_s);
        Q().Open();
    }

    // The editor shown in edit on one stored title, as the invoice editor shows it.
    TF_Titulo_Pagar_Detalhe& Abre(const QString& numero, bool ativa = true)
    {
        AbreChave(rtl::Variant(Chave(numero)));
        Q().Edit();
        TF_Titulo_Pagar_Detalhe& e = *lista->Detalhe();
        e.AtivaOuDesativa = ativa;
        e.FormShow(nullptr);
        return e;
    }

    double Chave(const QString& numero)
    {
        return Valor(u"SELECT SEQUENCIAL_TITULO_PAGAR FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '"_s +
                     numero + u"'"_s)
            .toFloat();
    }

    // An invoice editor whose main dataset is one invoice row with the given
    // supplier or client, total and number.
    void EditorNotaAberto(const rtl::Variant& fornecedor, const rtl::Variant& cliente, double total,
                          int numero)
    {
        nota = std::make_unique<db::Query>(&DataModule_Library->Database1);
        nota->SQL.SetText(
            u"SELECT SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_CLIENTE,\n"
            u"       VALOR_TOTAL, NOTA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, ESPECIE\n"
            u"  FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s);
        nota->SetCachedUpdates(true);
        nota->Open();
        nota->Edit();
        nota->FieldByName(u"CODIGO_FORNECEDOR"_s).SetValue(fornecedor);
        nota->FieldByName(u"CODIGO_CLIENTE"_s).SetValue(cliente);
        nota->FieldByName(u"VALOR_TOTAL"_s).SetAsFloat(total);
        nota->FieldByName(u"NOTA_ENTRADA"_s).SetAsInteger(numero);
        editorNota = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        editorNota->MainTable = nota.get();
        F_Nota_Entrada_Detalhe_Novo = editorNota.get();
    }

    // The title editor's store: post, apply, commit. False when a rule
    // refused it (silently, after its message).
    bool Grava()
    {
        try {
            lista->Detalhe()->Grava();
            return true;
        } catch (const rtl::AbortException&) {
            return false;
        }
    }

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TF_Titulo_Pagar> lista;
    std::unique_ptr<db::Query> nota;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editorNota;
};
