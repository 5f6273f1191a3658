#pragma once

#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc.h"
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
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QColor>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A host database with company 1 (MG, CNPJ 12345678000199) handed to the
// module, its document-manager login pointing at a loopback service, and a
// customer for the documents.
class GerenciadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                            "VALUES (1, 'MATRIZ', '12.345.678/0001-99', 'MG', 'Uberlândia')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                            "VALUES (50, 500, 'CLIENTE DESTINO')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        Login(servico.host(), servico.portText(), QStringLiteral("G"));
    }

    void TearDown() override
    {
        LimpaParametrosEmpresa();
        LibExit();
    }

    void exec(const QString& sql) { teste::executa(*banco, sql); }
    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }

    // The company's service password: a password as users pick them (a
    // one-letter one would be masked wherever its letter stands in a reply).
    static constexpr char16_t SenhaEdoc[] = u"Senha-Teste-9";

    // The company's service login (a null group when `grupo` is null).
    void Login(const QString& host, const QString& porta, const QString& grupo)
    {
        exec(QStringLiteral("DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        db::Query q(banco.get());
        q.SQL.SetText(QStringLiteral(
            "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, EDOC_HOST, EDOC_PORTA, "
            "EDOC_GRUPO, "
            "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, 'M', :H, :P, :G, 'u', :S, '|')"));
        q.ParamByName(QStringLiteral("H")).SetAsString(host);
        q.ParamByName(QStringLiteral("S")).SetAsString(QString::fromUtf16(SenhaEdoc));
        q.ParamByName(QStringLiteral("P")).SetAsString(porta);
        q.ParamByName(QStringLiteral("G")).SetValue(grupo.isNull() ? rtl::Variant() : rtl::Variant(grupo));
        q.ExecSQL();
    }

    // The access key of company 1's NF-e (model 55, state 31).
    static QString Chave(int numero, const QString& serie = QStringLiteral("1"), int forma = 1)
    {
        return QStringLiteral("3125121234567800019955") + serie.rightJustified(3, u'0') +
               QString::number(numero).rightJustified(9, u'0') + QString::number(forma) +
               QStringLiteral("000000010");
    }

    // An NF-e of company 1.
    void Nota(int id, const QString& situacao, int numero, const QString& serie = QStringLiteral("1"),
              int forma = 1)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, "
                 "FORMA_EMISSAO, ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, "
                 "VALOR_TOTAL, CHAVE_ACESSO, DATA_SAIDA_ENTRADA) "
                 "VALUES (%1, 1, '%2', %5, 50, 'NFE', '%4', %3, 1, 1234.5, '%6', "
                 "TO_DATE('10/12/2026', 'DD/MM/YYYY'))")
                 .arg(id)
                 .arg(situacao)
                 .arg(numero)
                 .arg(serie)
                 .arg(forma)
                 .arg(Chave(numero, serie, forma)));
    }

    // An outgoing invoice of load list `romaneio` for the NF-e.
    void NotaRomaneio(int sequencial, int idNotaFiscal, int romaneio)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                 "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO) VALUES (%1, 1, %1, %2, %3)")
                 .arg(sequencial)
                 .arg(idNotaFiscal)
                 .arg(romaneio));
    }

    // The service's answer to the next operation on a document.
    static fakes::DocumentScript Roteiro(fakes::DocumentOutcome desfecho)
    {
        fakes::DocumentScript s;
        s.outcome = desfecho;
        return s;
    }
    // The manager's log lines, and the colour of the line of that text.
    static QStringList Log(TF_eDoc& f)
    {
        QStringList r;
        for (const TLinhaLogEdoc& l : f.nucleo().log())
            r << l.texto;
        return r;
    }
    static QColor Cor(TF_eDoc& f, const QString& texto)
    {
        for (const TLinhaLogEdoc& l : f.nucleo().log())
            if (l.texto == texto)
                return l.cor;
        ADD_FAILURE() << "no log line " << texto.toStdString();
        return {};
    }

    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    std::unique_ptr<db::Database> banco;
};
