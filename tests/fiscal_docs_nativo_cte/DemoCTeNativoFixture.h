#pragma once

#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

#include "platform/edoc/SchemaValidation.h"
#include "tests/main/FixtureSql.h"

#include <QFile>

// The demo as the host builds it, with the CT-e component's settings file
// beside the program as the host writes it.
class DemoCTeNativoTest : public DemoNativoFixture {
protected:
    void SetUp() override
    {
        QFile ini(pasta.filePath(QStringLiteral("cteConfig.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Componente]\n");
        ini.close();
        DemoNativoFixture::SetUp();
    }
    // What the authority's schema says of the CT-e stored as authorised, with its protocol.
    std::string ErroDoXmlGuardado(int id) const
    {
        const QString xml = teste::valor(
            *banco, QStringLiteral("SELECT ARQUIVO_CTE FROM KORDA_FIS.CTE WHERE ID_CTE = %1").arg(id));
        return edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::CteProc).toStdString();
    }
    // "1" when the authorisation is dated after the issue.
    QString AutorizadoAposEmitido(int id) const
    {
        return teste::valor(*banco,
                            QStringLiteral("SELECT CASE WHEN DATA_AUTORIZACAO > DATA_EMISSAO THEN 1 ELSE 0 "
                                           "END FROM KORDA_FIS.CTE WHERE ID_CTE = %1")
                                .arg(id));
    }
};
