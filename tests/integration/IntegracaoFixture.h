#pragma once

#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"

#include "fakes/webhook/FakeWebhook.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh in-memory host database handed to the module, the webhook fake
// listening, and the integration API "KolvarinWebhooks" with its resource
// "Reclassificacao" pointing at the fake (URL with a trailing slash, a
// two-segment resource path).
class IntegracaoTest : public ::testing::Test {
protected:
    static constexpr char Senha[] = "s3nha-Secreta";
    static constexpr char Token[] = "tok-0123456789abcdef";

    void SetUp() override
    {
        run([&] { banco = hostdb::createDatabase(QStringLiteral(":memory:")); });
        ASSERT_TRUE(banco);
        if (!DataModule_Library)
            IniciaBiblioteca();
        run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        ASSERT_TRUE(fake.start());
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, "
                 "TOKEN) VALUES (1, 'KolvarinWebhooks', '%1/', ' integrador ', '%2', '%3')")
                 .arg(fake.baseUrl(), QString::fromUtf8(Senha), QString::fromUtf8(Token)));
        exec("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
             "NOME_RECURSO, "
             "STORED_PROCEDURE) VALUES (11, 1, 'Reclassificacao', 'api/reclassificacao')");
    }

    void TearDown() override
    {
        fake.stop();
        LibExit();
        qunsetenv("KORDA_INTEGRACAO_TEMPO_LIMITE_MS");
    }

    // The module's time-out of an exchange, as the environment sets it.
    static void defineTempoLimite(const char* ms) { qputenv("KORDA_INTEGRACAO_TEMPO_LIMITE_MS", ms); }

    void exec(const QString& sql)
    {
        run([&] { banco->Execute(sql); });
    }
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    // The first column of the first row ("" when none).
    QString scalar(const QString& sql)
    {
        QString valor;
        run([&] {
            db::Query q(banco.get());
            q.SQL.Add(sql);
            q.Open();
            valor = q.IsEmpty() ? QString() : q.Fields(0).AsString();
        });
        return valor;
    }
    QString scalar(const char* sql) { return scalar(QString::fromUtf8(sql)); }

    static void run(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
    }

    std::unique_ptr<db::Database> banco;
    fakes::FakeWebhook fake;
};
