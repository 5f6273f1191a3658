#pragma once

#include "tests/integration_card/PrintQt.h"

#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"

#include "fakes/monitoring/FakeMonitoring.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Colors.h"

#include <QDateTime>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// A fresh host database handed to the module, the providers' fake
// listening, company 1 with PathFind (API 8601) and Trafegus (API 8602)
// configured against the fake, and manifest 8601: two orders of customer
// 8601 on route "55" (points P1, P2), a truck, a driver, a carrier and one
// outgoing invoice of 1.234,50; Trafegus's application code is 123. The
// clock stands still at 2026-05-02 14:40.
class MonitoramentoTest : public ::testing::Test {
protected:
    static constexpr int Romaneio = 8601;
    static constexpr char SenhaPathFind[] = "pf-uuid-secreto";

    void SetUp() override
    {
        run([&] { banco = hostdb::createDatabase(QStringLiteral(":memory:")); });
        ASSERT_TRUE(banco);
        if (!DataModule_Library)
            IniciaBiblioteca();
        run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        relogio.emplace(rtl::FromQDateTime(QDateTime(QDate(2026, 5, 2), QTime(14, 40))));
        qputenv("KORDA_TRAFEGUS_APP", "123");
        ASSERT_TRUE(fake.start());
        const QString url = fake.baseUrl();
        exec("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA) SELECT 1 FROM DUAL WHERE NOT EXISTS "
             "(SELECT 1 FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1)");
        exec("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) SELECT 1, 'FRIGORIFICO' FROM DUAL "
             "WHERE NOT EXISTS (SELECT 1 FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1)");
        exec("UPDATE KORDA_FIS.EMPRESA SET NOME_FANTASIA = 'FRIGORIFICO KORDA', CGC = '55.666.777/0001-88', "
             "UF = 'MS', CIDADE = 'CAMPO GRANDE', ENDERECO = 'RODOVIA BR 163', NUMERO = 'KM 5', "
             "BAIRRO = 'DISTRITO', CEP = '79100-000' WHERE CODIGO_EMPRESA = 1");
        exec("UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', ID_API_CARGA_PATHFIND = 8601, "
             "ID_API_CARGA_TRAFEGUS = 8602, CODIGO_PGR_PADRAO = '77' WHERE CODIGO_EMPRESA = 1");
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, "
                 "DOMINIO) VALUES (8601, 'PathFind', '%1', ' pf-user ', '%2', ' OP-7 '), "
                 "(8602, 'Trafegus', '%1', 'tf-user', 'tf-senha-123', NULL)")
                 .arg(url, QString::fromLatin1(SenhaPathFind)));
        struct R {
            int id, api;
            const char* nome;
            const char* caminho;
        };
        using F = fakes::FakeMonitoring;
        const R recursos[] = {
            {86001, 8601, "Authenticate", F::PathFindToken},
            {86002, 8601, "confirmarCarregamento", F::PathFindCarregamento},
            {86003, 8601, "consultarliberacaoViagem", F::PathFindLiberacao},
            {86004, 8601, "liberarViagem", F::PathFindLiberacao},
            {86005, 8601, "consultaliberacaoViagem", F::PathFindLiberacao},
            {86006, 8601, "reverterliberacaoViagem", F::PathFindReversao},
            {86007, 8601, "obterRotas", "/pathfind/rotas"},
            {86020, 8602, "Authenticate", "/trafegus/login"},
            {86021, 8602, "BuscarVeiculo", "/trafegus/veiculo/"},
            {86022, 8602, "EnviarVeiculo", F::TrafegusVeiculo},
            {86023, 8602, "BuscarMotorista", "/trafegus/motorista/"},
            {86024, 8602, "EnviarMotorista", F::TrafegusMotorista},
            {86025, 8602, "BuscarAjudante", "/trafegus/ajudante/"},
            {86026, 8602, "EnviarAjudante", F::TrafegusAjudante},
            {86027, 8602, "BuscarTransportador", "/trafegus/transportador/"},
            {86028, 8602, "EnviarTransportador", F::TrafegusTransportador},
            {86029, 8602, "InserirViagem", F::TrafegusViagem},
            {86030, 8602, "AtualizarViagem", F::TrafegusStatusViagem},
            {86031, 8602, "cancelarViagem", F::TrafegusStatusViagem},
        };
        for (const R& r : recursos)
            exec(QStringLiteral(
                     "INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                     "NOME_RECURSO, STORED_PROCEDURE) VALUES (%1, %2, '%3', '%4')")
                     .arg(r.id)
                     .arg(r.api)
                     .arg(QString::fromLatin1(r.nome), QString::fromLatin1(r.caminho)));

        exec("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES "
             "(8601, 'CAMPO GRANDE', 'MS', '5002704'), (8602, 'SAO PAULO', 'SP', '3550308')");
        exec("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, NOME_FANTAZIA, CGC, UF, ENDERECO, NUMERO, "
             "BAIRRO, CEP, ID_CIDADE, LATITUDE, LONGITUDE) VALUES "
             "(8601, 'AÇOUGUE SÃO JOÃO LTDA', 'AÇOUGUE SÃO JOÃO', '12.345.678/0001-90', 'SP', 'RUA DAS "
             "FLORES', "
             "'100', 'CENTRO', '01001-000', 8602, '-23.5505199', '-46.6333094'), "
             "(8602, 'MERCADO DOIS', NULL, '98.765.432/0001-10', 'MS', 'AV AFONSO PENA', '2000', 'CENTRO', "
             "'79002-000', 8601, '-20.4697', '-54.6201')");
        exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
             "(8601, 'JOSE MOTORISTA', '123.456.789-01'), (8602, 'PEDRO AJUDANTE', '987.654.321-00')");
        exec("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES "
             "(8601, 8601, 'JOSE MOTORISTA'), (8602, 8602, 'PEDRO AJUDANTE')");
        exec("INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, PLACA, TIPO_RODADO, DESCRICAO) VALUES "
             "(8601, 'ABC 1D23', '01', 'TRUCK BAU')");
        exec("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, "
             "ID_ENTIDADE) "
             "VALUES (8601, 'TRANSPORTES RAPIDOS', '11.222.333/0001-44', NULL)");
        exec("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_MOTORISTA, "
             "CODIGO_VEICULO, SEQUENCIAL_TRANSPORTADORA, POLYLINE_ROTEIRIZADOR) VALUES "
             "(8601, 1, 8601, 8601, 8601, 'xyz~poly')");
        exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "SEQUENCIAL_ROMANEIO, "
             "ORDEM_CARREGAMENTO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES "
             "(86011, 1, 8601, 8601, 1, '55', 'P1'), (86012, 1, 8602, 8601, 2, '55', 'P2')");
        exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
             "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, VALOR_TOTAL) VALUES "
             "(86011, 1, 5001, '1', 8601, 86011, 8601, 1000.00), (86012, 1, 5002, '1', 8602, 86012, 8601, "
             "234.50)");
    }

    void TearDown() override
    {
        form.reset();
        fake.stop();
        qunsetenv("KORDA_TRAFEGUS_APP");
        relogio.reset();
        LibExit();
    }

    void provedor(const char* letra)
    {
        exec(QStringLiteral(
                 "UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = '%1' WHERE CODIGO_EMPRESA = 1")
                 .arg(QString::fromLatin1(letra)));
    }
    void status(const char* valor)
    {
        exec(QStringLiteral(
                 "UPDATE KORDA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '%1' WHERE SEQUENCIAL_ROMANEIO = %2")
                 .arg(QString::fromLatin1(valor))
                 .arg(Romaneio));
    }
    QString statusAtual()
    {
        return scalar(QStringLiteral("SELECT NVL(STATUS_MONITORAMENTO, '0') FROM KORDA_VEN.ROMANEIO "
                                     "WHERE SEQUENCIAL_ROMANEIO = %1")
                          .arg(Romaneio));
    }

    // The form as the managers drive it: created, company and manifest set, FormShow.
    TF_IntegracaoMonitoramentoViagens& abre()
    {
        form = std::make_unique<TF_IntegracaoMonitoramentoViagens>();
        form->vCodigoEmpresa = 1;
        form->vSequencialRomaneio = Romaneio;
        run([&] { form->FormShow(nullptr); });
        return *form;
    }
    // The colour of a log line (from 0).
    QColor cor(int linha) const
    {
        const QTextBlock bloco = form->memoRetorno->document()->findBlockByNumber(linha);
        return bloco.begin().fragment().charFormat().foreground().color();
    }
    QStringList linhas() const
    {
        QStringList l = form->memoRetorno->toPlainText().split(u'\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }

    void exec(const QString& sql)
    {
        run([&] { banco->Execute(sql); });
    }
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }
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

    // Sets a resource's pointer so many minutes before the fixed clock.
    void ponteiro(int recurso, int minutosAtras)
    {
        run([&] {
            db::Params p;
            p.CreateParam(QStringLiteral("quando")).SetAsDateTime(rtl::Now() - minutosAtras / 1440.0);
            p.CreateParam(QStringLiteral("recurso")).SetAsInteger(recurso);
            banco->Execute(
                QStringLiteral("UPDATE KORDA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :quando "
                               "WHERE ID_INTEGRACAO_RECURSO = :recurso"),
                p);
        });
    }

    static void run(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
    }

    std::unique_ptr<db::Database> banco;
    std::optional<rtl::FixedNow> relogio;
    fakes::FakeMonitoring fake;
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> form;
};
