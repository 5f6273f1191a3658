/*
 * Gives each test a fresh in-memory database, a settings folder, a certificate and a form wired to
 * them. SetUp seeds the database by SQL and directs the component settings to the fake authority.
 * Tela relies on that work, since it uses both the database and the certificate path. Nota stores
 * invoices under keys made by Chave, so a test can rebuild the stored key from the same number and
 * form. TearDown clears what is held outside the fixture.
 */
#pragma once

#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SelfSignedCertificate.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Settings.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A host database with company 1 (state PR) issuing through the document
// components (messenger "m", no document-manager login at all), a customer,
// the loopback fiscal authority, and the settings folders of a test.
class NativoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        // The library instance is global, so it is started only when there is none. DBSync runs in
        // either case, because the handle belongs to a new database each time.
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                            "VALUES (1, 'MATRIZ', '12.345.678/0001-99', 'PR', 'Curitiba')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                            "VALUES (50, 500, 'CLIENTE DESTINO')"));
        // The addresses and registrations the documents carry.
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET ENDERECO = 'RUA DAS INDUSTRIAS', NUMERO = '100', "
                            "BAIRRO = 'CIC', CEP = '81000000', INSCRICAO_ESTADUAL = '1234567890', "
                            "CODIGO_MUNICIPIO = 4106902 WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE SET ENDERECO = 'AVENIDA PAULISTA', NUMERO = '1000', "
                            "BAIRRO = 'BELA VISTA', CEP = '01310100', CIDADE = 'SAO PAULO', "
                            "CODIGO_MUNICIPIO = 3550308, RG_INSCRICAO = '110042490114', "
                            "IDENTIFICACAO_IE_DESTINATARIO = 1 WHERE ID_ENTIDADE = 50"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        // The reasons form one text separated by semicolons, with uneven spaces and a separator at
        // the end.
        exec(QStringLiteral(
            "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, "
            "EDOC_MOTIVOS_CONTINGENCIA) VALUES (1, 'm', 'SEFAZ fora do ar; Falha de rede ;')"));
        edoc::setDefaultSettings({sefaz.url(), 3000});
        DefinePastaConfiguracaoComponentes(pasta.path());
        certificado = pasta.filePath(QStringLiteral("certificado.pem"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(fakes::writeSelfSignedCertificate(certificado, 49));
    }

    void TearDown() override
    {
        // The folder path would otherwise go on naming a directory that is deleted with pasta. The
        // members are destroyed after TearDown, so the database is still open when LibExit runs.
        DefinePastaConfiguracaoComponentes(QString());
        LimpaParametrosEmpresa();
        LibExit();
    }

    void exec(const QString& sql) { teste::executa(*banco, sql); }
    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }

    // The manager with its NF-e and CT-e components as the factory leaves
    // them for a company of that state, with the test's certificate.
    std::unique_ptr<TF_eDoc_Nativo> Tela(const QString& uf = QStringLiteral("PR"))
    {
        // The form receives a plain pointer, so banco must outlive it. A form held in a test's
        // local variable is gone before the fixture's members are.
        auto f = std::make_unique<TF_eDoc_Nativo>(banco.get());
        for (edoc::DocumentComponent* c : {&f->spdNFe(), &f->spdCTe(), &f->spdMDFe()}) {
            c->uf = uf;
            c->cnpj = QStringLiteral("12345678000199");
            // This is a path and not the certificate itself: a test can rewrite the file later and
            // the same form meets the new one.
            c->certificatePath = certificado;
        }
        return f;
    }

    // The access key of company 1's NF-e (model 55, state 41).
    static QString Chave(int numero, int forma = 1, const QString& serie = QStringLiteral("1"))
    {
        // Builds 44 digits. Chave(77) is the 22 fixed digits, then 001, 000000077, 1 and the fixed
        // tail, which puts the model at position 20, the series at 22, the number at 25 and the
        // form at 34, counted from zero. Padding does not cut longer values, so a series above
        // three digits or a number above nine would shift what follows. The last digit is fixed,
        // not calculated.
        return QStringLiteral("4126121234567800019955") + serie.rightJustified(3, u'0') +
               QString::number(numero).rightJustified(9, u'0') + QString::number(forma) +
               QStringLiteral("000000010");
    }

    void Nota(int id, const QString& situacao, int numero, int forma = 1)
    {
        // Each arg call fills the lowest placeholder left, so the chain follows the SQL and not
        // the parameter list: forma goes in before numero. The same forma goes into the key, which
        // keeps column and key in agreement.
        exec(
            QStringLiteral(
                "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
                "ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, VALOR_TOTAL, "
                "CHAVE_ACESSO, DATA_SAIDA_ENTRADA) VALUES (%1, 1, '%2', %3, 50, 'NFE', '1', %4, 1, 10.5, "
                "'%5', TO_DATE('10/12/2026', 'DD/MM/YYYY'))")
                .arg(id)
                .arg(situacao)
                .arg(forma)
                .arg(numero)
                .arg(Chave(numero, forma)));
    }

    fakes::FakeSefaz sefaz;
    os::RecordingShell shell;
    QTemporaryDir pasta;
    QString certificado;
    // Declared last and therefore destroyed first, before the folder and the fake authority.
    std::unique_ptr<db::Database> banco;
};
