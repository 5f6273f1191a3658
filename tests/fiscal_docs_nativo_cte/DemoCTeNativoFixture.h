#pragma once

#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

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
};
