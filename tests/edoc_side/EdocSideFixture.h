#pragma once

#include "tests/fiscal_docs/EdocFixture.h"

#include "fakes/docmanager/FakeDocManager.h"
#include "platform/edoc/Settings.h"

// The e-document test database with user DEMO working in company 1, both
// companies allowed, and the document manager's login of each company
// pointing at a loopback fake.
class EdocSideTest : public EdocTest {
protected:
    void SetUp() override
    {
        EdocTest::SetUp();
        DataModule_Library->SetEmpresa(1);
        exec(
            QStringLiteral("INSERT INTO KORDA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('DEMO', 1)"));
        exec(
            QStringLiteral("INSERT INTO KORDA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('DEMO', 2)"));
    }

    // The company's parameter row with its service login.
    void Login(int empresa, const QString& mensageiro, const QString& host = QString())
    {
        Parametros(empresa, mensageiro);
        db::Query q(banco.get());
        q.SQL.SetText(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_USUARIO = 'admin', EDOC_HOST = :H, "
                           "EDOC_PORTA = :P, EDOC_GRUPO = '7', EDOC_SENHA = 's3nh@' "
                           "WHERE CODIGO_EMPRESA = :E"));
        q.ParamByName(QStringLiteral("H")).SetAsString(host.isEmpty() ? fakes::FakeHttpServer::host() : host);
        q.ParamByName(QStringLiteral("P")).SetAsString(gerenciador.portText());
        q.ParamByName(QStringLiteral("E")).SetAsInteger(empresa);
        q.ExecSQL();
    }

    QStringList Linhas(const QString& sql)
    {
        QStringList r;
        db::Query q(banco.get());
        q.SQL.SetText(sql);
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList campos;
            for (int i = 0; i < q.FieldCount(); ++i)
                campos << q.Fields(i).AsString();
            r << campos.join(u'|');
        }
        return r;
    }

    fakes::FakeDocManager gerenciador;
};
