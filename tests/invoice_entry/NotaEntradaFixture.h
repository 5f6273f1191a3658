#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/InvoiceRoutines.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <gtest/gtest.h>

#include <cmath>

// An editor whose state a test sets.
class EditorFalso : public TEditorNotaEntrada {
public:
    bool visivel = false;
    QString erroSefaz;
    int produtorRural = 0;
    // Collects the names passed to Foca in call order, since there is no control here that could
    // take the focus.
    QStringList focos;
    bool Visivel() const override { return visivel; }
    QString ErroChaveAcessoSefaz() const override { return erroSefaz; }
    int vNFE_Produtor_Rural() const override { return produtorRural; }
    void Foca(const QString& c) override { focos << c; }
};

// The demo database (companies 1 and 2, 17 invoices) for the user DEMO, with
// the workspace's invoice list open on company 1 over the last 60 days.
class NotaEntradaTest : public ::testing::Test {
protected:
    // The order counts: the routines are registered before the database is created, and the
    // session user is set before the demo data is filled in and the workspace is built on it.
    void SetUp() override
    {
        hostdb::registerInvoiceRoutines();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        hostdb::fillInvoiceDemoData(*banco);
        dados = std::make_unique<TNota_Entrada_Dados>(*banco);
        dados->EmpresaAtual = [] { return 1.0; };
        dados->SetEditor(&editor);
        // Not a member of this fixture, so it does not start anew with each test and is reset
        // here.
        NotaGeradaPorXML = false;
        dados->Q_Empresa.Open();
        dados->Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {rtl::Variant(1)});
        // Taken from the server's clock and cut to midnight, so date fields without a time can be
        // compared with it exactly.
        hoje = std::floor(dados->DataHoraServidor());
        // An empty text adds no condition, so the list is bounded by company, period and the
        // default situations alone.
        Pesquisa(1, cpDocumento, QStringLiteral("="), {});
    }

    void Pesquisa(double empresa, int campo, const QString& operador, const QString& texto,
                  TSituacoesPesquisa s = {})
    {
        PesquisaNotasEntrada(dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, empresa, campo, operador,
                             texto, s, hoje - 60, hoje);
    }

    rtl::Variant Valor(const QString& sql) { return ValorSQL(*banco, sql); }

    // Returns the live field of the current record: its value changes when the cursor moves, so
    // copy it before a Locate.
    db::Field& F(const char* nome) { return dados->Q_Nota_Entrada.FieldByName(QString::fromUtf8(nome)); }

    // A new invoice that passes every rule: supplier 101, category 2 (model 01, not electronic).
    void NovaNotaValida()
    {
        // Leaves the record in insert state and unposted, so a test can spoil one field before it
        // posts.
        dados->Q_Nota_Entrada.Insert();
        F("CODIGO_FORNECEDOR").SetAsInteger(101);
        F("RAZAO_SOCIAL_FORNECEDOR").SetAsString(QStringLiteral("FRIGOSUL CARNES E DERIVADOS LTDA"));
        F("CGC_FORNECEDOR").SetAsString(QStringLiteral("04252011000110"));
        F("UF_CLIENTE_FORNECEDOR").SetAsString(QStringLiteral("MS"));
        F("NOTA_ENTRADA").SetAsInteger(777);
        F("SERIE").SetAsString(QStringLiteral("1"));
        F("ESPECIE").SetAsString(QStringLiteral("NF"));
        F("DATA_EMISSAO").SetAsDateTime(hoje - 1);
        F("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(2);
        F("ID_MODELO_DOCUMENTO_EFD").SetAsInteger(2);
        F("CODIGO_MODELO_DOCUMENTO").SetAsString(QStringLiteral("01"));
        F("IMPRIME_NOTA").SetAsInteger(0);
        F("VALOR_TOTAL").SetAsFloat(100);
    }

public:
    // Post runs the rules and keeps the change in the dataset; ApplyUpdates writes it to the
    // table.
    void Grava()
    {
        dados->Q_Nota_Entrada.Post();
        banco->ApplyUpdates({&dados->Q_Nota_Entrada});
    }

    // Declared before dados, which refers to this database and is therefore destroyed first. Both
    // are public because test cases written as lambdas reach them through a fixture reference.
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    EditorFalso editor;
    double hoje = 0;
};
