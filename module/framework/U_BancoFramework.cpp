#include "module/framework/U_BancoFramework.h"

#include "platform/db/DbError.h"

namespace {
db::Database* banco = nullptr;
}

db::Database& BancoFramework()
{
    if (!banco)
        throw db::DbError(0, QStringLiteral("O banco de dados Data_Base não existe"));
    return *banco;
}

void DefineBancoFramework(db::Database* Banco)
{
    banco = Banco;
}
