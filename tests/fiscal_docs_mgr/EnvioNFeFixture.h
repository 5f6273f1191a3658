/*
 * Sets up company 1, customer 50 and NF-e 700, so that tests can press the manager window's
 * buttons against a loopback service and see what comes of it. SetUp writes the rows, then fixes
 * the service's clock; NaTela opens the window through a scripted form and hands it to the test's
 * lambda. A test then has three records to read: the NF-e's row, the requests the service logged,
 * and the generation calls recorded for the database. The resolve variant starts from the same
 * NF-e in state P, with a matching document put at the service.
 */
#pragma once

#include "GerenciadorFixture.h"

#include "hostdb/standins/EpecStandIns.h"
#include "tests/fiscal_docs_mgr/TX2Auxiliares.h"

#include <functional>

// An NF-e of company 1 in typing, complete enough for its TX2, and the
// manager window opened on it through the user's buttons.
class EnvioNFeTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '4.00', IDENTIFICACAO_AMBIENTE_NFE = 1, "
            "VERSAO_PROCEDIMENTO = 'KORDA 1.0' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, CODIGO_MUNICIPIO = 3170206 "
                            "WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral(
            "UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '98765432000110', UF = 'SP' WHERE ID_ENTIDADE = 50"));
        // Number 123 fixes the access key: the tests script the service under Chave(123), so
        // another number here would leave those answers attached to no document.
        NotaCompleta(700, QStringLiteral("D"), 123);
        // The send test reads this instant back as the authorisation date, so both change
        // together.
        store.setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
    }
    void TearDown() override
    {
        // The record of calls is reached through the connection's handle, so it is cleared while
        // banco is still open.
        hostdb::clearNfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()));
        GerenciadorTest::TearDown();
    }
    void NotaCompleta(int id, const QString& situacao, int numero, int forma = 1)
    {
        Nota(id, situacao, numero, QStringLiteral("1"), forma);
        teste::vendaComUmItem(*banco, id);
    }
    QString Campo(int id, const QString& coluna)
    {
        // The column goes into the SQL as plain text, so an expression such as TO_CHAR(...) works
        // as well as a name.
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %2")
                         .arg(coluna)
                         .arg(id));
    }
    QStringList Chamadas() { return hostdb::nfeGenerationCalls(static_cast<sqlite3*>(banco->Handle())); }
    // The requests the service got, as "METHOD path".
    QStringList Pedidos() const
    {
        QStringList r;
        for (const fakes::LoggedManagerRequest& p : store.log())
            r << QString::fromLatin1(p.method + ' ' + p.target);
        return r;
    }
    static QString CampoPedido(const fakes::LoggedManagerRequest& p, const QString& nome)
    {
        for (const auto& [k, v] : p.fields)
            if (k == nome)
                return v;
        return {};
    }
    // Opens the manager on the NF-e and runs `acao` with the window shown.
    void NaTela(int id, const std::function<void(TF_eDoc&)>& acao)
    {
        auto f = std::make_unique<TF_eDoc>(banco.get());
        // The form must be expected before gerenciarNFe, which shows it and runs this callback
        // before returning.
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            // The status read gives the environment the TX2 names.
            t.consultarStatusFacade();
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarNFe(id);
    }

    ui::testing::DialogScript script;
};

// The resolve, on an NF-e left pending.
class ResolveNFeTest : public EnvioNFeTest {
protected:
    void SetUp() override
    {
        EnvioNFeTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 700"));
    }
    void Pendente(const fakes::DocumentScript& s)
    {
        fakes::StoredDocument d;
        d.kind = QStringLiteral("nfe");
        d.key = Chave(123);
        d.situation = QStringLiteral("RECEBIDA");
        d.code = QStringLiteral("105");
        d.reason = QStringLiteral("Lote em processamento");
        d.number = QStringLiteral("123");
        store.add(QStringLiteral("12345678000199"), d);
        store.script(Chave(123), s);
    }
    QStringList Rotas() const
    {
        QStringList r;
        // Cuts the query string: "/nfe/consulta?Campos=x" becomes "/nfe/consulta", and a target
        // without '?' stays whole.
        for (const fakes::LoggedManagerRequest& p : store.log())
            r << QString::fromLatin1(
                p.target.left(p.target.indexOf('?') < 0 ? p.target.size() : p.target.indexOf('?')));
        return r;
    }
};
