#include "module/framework/U_BancoFramework.h"

#include "module/framework/U_DataModule_Library.h"

namespace {
db::Database* banco = nullptr;
}

db::Database& BancoFramework()
{
    return banco ? *banco : BancoPorAlias(QString::fromUtf16(AliasBancoDados));
}

void DefineBancoFramework(db::Database* Banco)
{
    banco = Banco;
}
