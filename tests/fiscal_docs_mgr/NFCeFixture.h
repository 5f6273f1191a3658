/*
 * Builds the ground the NFC-e tests stand on: a temporary database file with its master rows, two
 * connections to it, and the document operations wired to a transport that needs no network. SetUp
 * creates these in order of dependence and TearDown releases them in reverse. Tests change rows
 * through exec, generate the coupon's text with Gera and read values back with Valor. The
 * transport belongs to the core; the fixture keeps a plain pointer to it so tests can set its
 * reply and read the paths asked for.
 */
#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/CadastrosPdvSql.h"
#include "tests/main/FixtureSql.h"

#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

// A transport that records the login it is given and answers one text to
// every GET (the service's status).
class TransporteNFCe : public DocumentTransport {
public:
    TLoginEdoc login;
    QString resposta;
    QStringList caminhos;
    void configure(const TLoginEdoc& l) override { login = l; }
    void clear() override { login = {}; }
    QString servidor() const override
    {
        // An empty host gives an empty address, so an unconfigured transport can be told apart.
        // The port is not included.
        return login.host.isEmpty() ? QString() : QStringLiteral("http://") + login.host;
    }
    QString delimitador() const override { return login.delimitador; }
    QString get(const QString& caminho) override
    {
        // Only GET paths are recorded. The three posts below answer with an empty string and leave
        // no trace.
        caminhos << caminho;
        return resposta;
    }
    QString postForm(const QString&, const TCamposEdoc&) override { return {}; }
    QString postTx2(const QString&, const QStringList&, const TCamposEdoc&) override { return {}; }
    QString postTextoCodificado(const QString&, const TCamposEdoc&) override { return {}; }
};

// A host database in a file, the point-of-sale connection opened on the same
// file as a second database object, and coupon 77 of company 1 (point of
// sale 1, Uberlândia) sold to customer 5 in São Paulo: two items (000 and
// 900) paid 10.00 in cash with 2.00 of change.
class NFCeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        caminho = pasta.filePath(QStringLiteral("korda.db"));
        banco = hostdb::createDatabase(caminho);
        // The library module is global, so it is started only when it is not already there;
        // TearDown closes it.
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        // A separate connection, so it sees only what the first one has committed to the file.
        pdv = std::make_unique<db::Database>();
        pdv->DatabaseName = QStringLiteral("PDV");
        pdv->Params.SetValue(QStringLiteral("PATH"), caminho);
        pdv->Open();
        auto t = std::make_unique<TransporteNFCe>();
        // Taken before the move, since afterwards the unique_ptr is empty and the core owns the
        // object.
        transporte = t.get();
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::move(t));
        operacoes = std::make_unique<TeDocNFCe>(*nucleo, pdv.get());
        // Reads the member at each call, so a test can change ambiente after SetUp and the
        // operations will see the new value.
        operacoes->ambienteMostrado = [this] { return ambiente; };
        // Comes last because it needs both the open database and the operations object.
        Cadastros();
    }

    void TearDown() override
    {
        // The operations hold references to the core and the point-of-sale connection, so they go
        // first. From the next line on, transporte points to a destroyed object.
        operacoes.reset();
        nucleo.reset();
        pdv.reset();
        LimpaParametrosEmpresa();
        LibExit();
    }

    void exec(const QString& sql) { teste::executa(*banco, sql); }
    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }

    void Cadastros()
    {
        for (const char* sql : cadastrosPdvSql())
            exec(QString::fromUtf8(sql));
        // Follows the inserts, so the parameters are set with the rows already in place.
        operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    }

    // The start date of a technical note, `dias` from today.
    void Vigencia(const QString& nota, const QString& versao, int dias, const QString& ambiente = QString())
    {
        // Static, so the ids keep growing from 9701 across the tests of one run and two notes in
        // one test never share an id.
        static int id = 9700;
        // The parentheses around the days allow a negative number: -1 gives TRUNC(SYSDATE) + (-1),
        // a note in force since yesterday. The version goes in unquoted and must be numeric; an
        // empty environment becomes NULL.
        exec(QStringLiteral("INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, "
                            "CODIGO_TECNICO, VERSAO, AMBIENTE, DATA_VIGENCIA) VALUES (%1, '%2', %3, %4, "
                            "TRUNC(SYSDATE) + (%5))")
                 .arg(++id)
                 .arg(nota, versao,
                      ambiente.isEmpty() ? QStringLiteral("NULL") : QString(u'\'' + ambiente + u'\''))
                 .arg(dias));
    }

    QStringList Gera(TTipoEnvioNFCe tipo = TTipoEnvioNFCe::teNFCE)
    {
        TNFCe nfce;
        nfce.id_NFCe = 77;
        nfce.TipoEnvio = tipo;
        operacoes->gerarTX2NFCe(nfce, nullptr);
        // When the generation leaves no list behind, the caller gets an empty one instead of a
        // null dereference.
        return nfce.NFCe ? *nfce.NFCe : QStringList();
    }

    // The lines of a group, without its markers.
    static QStringList Linhas(const QStringList& lista, const QString& prefixo)
    {
        // Lines are returned whole, prefix included, in their original order. The match is case
        // sensitive.
        QStringList r;
        for (const QString& l : lista)
            if (l.startsWith(prefixo))
                r << l;
        return r;
    }

    // Declared first so that it is destroyed last: the folder is removed after the connections to
    // the file inside it are gone.
    QTemporaryDir pasta;
    QString caminho;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<db::Database> pdv;
    TransporteNFCe* transporte = nullptr;
    std::unique_ptr<EdocManagerCore> nucleo;
    std::unique_ptr<TeDocNFCe> operacoes;
    QString ambiente = QStringLiteral("Produção");
};
