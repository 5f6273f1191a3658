#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/rtl/VarToStr.h"

namespace {

db::Database* bancoAtual = nullptr;

rtl::Variant primeiroValorDaConsulta(db::Query& q)
{
    q.Open();
    return q.Eof() ? rtl::Null : q.Fields(0).Value();
}

} // namespace

db::Database& BancoDadosRotinas()
{
    if (!bancoAtual)
        throw db::DbError(0, QStringLiteral("O banco de dados Data_Base não está conectado"));
    return *bancoAtual;
}

void DefineBancoDadosRotinas(db::Database* banco)
{
    bancoAtual = banco;
}

rtl::Variant ValorCampoRotinas(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                               const QString& Condicao, const rtl::Variant& Chave)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela +
              QStringLiteral(" WHERE ") + CampoChave + QStringLiteral(" = :1"));
    if (!Condicao.isEmpty())
        q.SQL.Add(QStringLiteral("AND (") + Condicao + QStringLiteral(")"));
    // The key goes as its text, as the shared routine binds it.
    q.ParamByName(QStringLiteral("1")).SetAsString(rtl::VarToStr(Chave));
    return primeiroValorDaConsulta(q);
}

rtl::Variant ConfiguracaoRotinas(const QString& Coluna)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM KORDA.CONFIG_KORDA"));
    return primeiroValorDaConsulta(q);
}
