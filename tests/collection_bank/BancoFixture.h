#pragma once

#include "hostdb/BancoCadastroDemoData.h"
#include "hostdb/CodBarDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/collection/U_Banco.h"
#include "module/collection/U_Banco_Detalhe.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QStringList>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(u" | "_s).toStdString();
}

// Banks 1 (Banco do Brasil, with statement mappings and products), 33, 237
// (homologated through its account 2), 341 (correspondent of that account)
// with the demo barcode types, and the bank list created unshown in F_Banco.
class BancoTest : public ::testing::Test {
public:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(u":memory:"_s);
        banco->Execute(u"INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES "
                       u"(1, 'BANCO DO BRASIL S.A.'), (237, 'BANCO BRADESCO S.A.'), "
                       u"(341, 'ITAÚ UNIBANCO S.A.')"_s);
        banco->Execute(u"INSERT INTO KORDA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) "
                       u"VALUES (1, 1, '3072')"_s);
        banco->Execute(
            u"INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
            u"NUMERO_CONTA) VALUES (1, 1, '104455-X')"_s);
        hostdb::fillCodBarDemoData(*banco);
        hostdb::fillBancoCadastroDemoData(*banco);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), u"DEMO"_s, 100);
        m_hook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { erros << ui::exceptionText(e); });
        lista = std::make_unique<TF_Banco>();
        F_Banco = lista.get();
        lista->Q_Banco.Open();
    }

    void TearDown() override
    {
        lista.reset();
        ui::Application::setExceptionHook(m_hook);
        LibExit();
    }

    rtl::Variant Valor(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.SetText(sql);
        q.Open();
        return q.IsEmpty() ? rtl::Variant() : q.Fields(0).Value();
    }
    QString Texto(const QString& sql) { return Valor(sql).toString(); }
    // The first column of every row.
    QStringList Linhas(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.SetText(sql);
        q.Open();
        QStringList linhas;
        for (; !q.Eof(); q.Next())
            linhas << q.Fields(0).AsString();
        return linhas;
    }
    int Conta(const QString& sql) { return int(Valor(sql).toFloat()); }

    TF_Banco_Detalhe& D() { return *lista->Detalhe(); }
    db::Query& QB() { return lista->Q_Banco; }
    db::Field& FB(const char* nome) { return QB().FieldByName(QString::fromUtf8(nome)); }

    // The bank detail shown on bank `codigo` (0: a new bank); `acao` works
    // on it while it is shown, and the detail is left with "Sair".
    void Detalhe(int codigo, ui::testing::DialogScript& script,
                 const std::function<void(TF_Banco_Detalhe&)>& acao)
    {
        script.expectForm<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& f) {
            acao(f);
            if (!f.modalEnded()) {
                // Left without saving: what was typed is dropped, as "Não"
                // to the closing question would.
                if (QB().State() == db::DataSetState::Insert || QB().State() == db::DataSetState::Edit)
                    QB().Cancel();
                f.setModalResult(ui::mrCancel);
            }
            return ui::mrNone;
        });
        if (codigo == 0) {
            lista->B_Novo->click();
        } else {
            EXPECT_TRUE(QB().Locate(u"CODIGO_BANCO"_s, {rtl::Variant(codigo)}));
            lista->B_Altera->click();
        }
    }

    // A post of the row: false when a rule refused it.
    static bool Posta(db::Dataset& d)
    {
        try {
            d.Post();
            return true;
        } catch (const rtl::AbortException&) {
            return false;
        }
    }

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TF_Banco> lista;
    QStringList erros;

private:
    ui::Application::ExceptionHook m_hook;
};
