#include "module/xml_import/U_DeParaSQL.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"

std::unique_ptr<db::Query> AbreSQL(const QString& sql, ParametrosSQL parametros)
{
    auto q = std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q->SQL.SetText(sql);
    for (const auto& [nome, valor] : parametros)
        q->ParamByName(QString::fromUtf8(nome)).SetValue(valor);
    q->Open();
    return q;
}

rtl::Variant PrimeiroValor(const QString& sql, ParametrosSQL parametros)
{
    const auto q = AbreSQL(sql, parametros);
    return q->IsEmpty() ? rtl::Null : q->Fields(0).Value();
}
