#include "module/framework/U_RotinasGlobais.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"

#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

namespace {

// A temporary query on the shared alias, freed by its owner's scope.
std::unique_ptr<db::Query> novaQuery()
{
    return std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
}

// The first column of the first row, Null when no row.
rtl::Variant primeiroValor(db::Query& query)
{
    query.Open();
    return query.IsEmpty() ? rtl::Null : query.Fields(0).Value();
}

void montaBusca(db::Query& query, const QString& Tabela, const QString& Campos, const QString& CampoChave,
                const QString& Condicao)
{
    for (const QString& linha : SQLBuscaValorCampo(Tabela, Campos, CampoChave, Condicao))
        query.SQL.Add(linha);
}

} // namespace

QStringList SQLBuscaValorCampo(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                               const QString& Condicao)
{
    QStringList linhas{QStringLiteral("SELECT ") + Campos + QStringLiteral(" FROM ") + Tabela +
                       QStringLiteral(" WHERE ") + CampoChave + QStringLiteral(" = :1")};
    if (!Condicao.isEmpty())
        linhas.append(QStringLiteral("AND (") + Condicao + u')');
    return linhas;
}

rtl::Variant BuscaValorCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                             const QString& Condicao, const rtl::Variant& Chave)
{
    auto query = novaQuery();
    montaBusca(*query, Tabela, Campo, CampoChave, Condicao);
    query->ParamByName(QStringLiteral("1")).SetAsString(Chave.toString());
    return primeiroValor(*query);
}

std::unique_ptr<db::Params> BuscaValoresCampos(const QString& Tabela, const QString& Campos,
                                               const QString& CampoChave, const QString& Condicao,
                                               const rtl::Variant& Chave)
{
    auto query = novaQuery();
    montaBusca(*query, Tabela, Campos, CampoChave, Condicao);
    query->ParamByName(QStringLiteral("1")).SetValue(Chave);
    query->Open();
    if (query->IsEmpty())
        return nullptr;
    auto valores = std::make_unique<db::Params>();
    for (int i = 0; i < query->FieldCount(); ++i) {
        const db::Field& campo = query->Fields(i);
        valores->CreateParam(campo.FieldName(), db::ParamType::InputOutput, db::FieldType::String)
            .SetValue(rtl::Variant(campo.IsNull() ? QString() : campo.AsString()));
    }
    return valores;
}

rtl::Variant BuscaConfiguracao(const QString& Coluna)
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM KORDA.CONFIG_KORDA"));
    return primeiroValor(*query);
}

double ProximoSequencial(const QString& Sequencia)
{
    const QString nome = Sequencia.trimmed();
    try {
        auto query = novaQuery();
        query->SQL.Add(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        query->Open();
        return query->FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (const db::DbError& e) {
        // Only a missing sequence is named as such; any other failure shows
        // what the database said, which is what the user has to act on.
        if (e.oraCode() == 2289)
            throw Excecao(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
        throw Excecao(e.text());
    }
}

double DataHoraServidor()
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query->Open();
    return query->Fields(0).AsDateTime();
}

QString UsuarioBanco()
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("select user \"USER\" from dual"));
    query->Open();
    return query->FieldByName(QStringLiteral("USER")).AsString();
}

int CodigoUsuarioBanco()
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("select uid \"CODIGO_USER\" from dual"));
    query->Open();
    return int(query->FieldByName(QStringLiteral("CODIGO_USER")).AsInteger());
}

rtl::Variant EmpresaAtual()
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("select KORDA.PKG_KORDA.Get_Empresa EMPRESA from dual"));
    query->Open();
    return rtl::Variant(query->FieldByName(QStringLiteral("EMPRESA")).AsInteger());
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        auto query = novaQuery();
        query->SQL.Add(QStringLiteral("SELECT LOGOTIPO FROM KORDA_FIS.EMPRESA"));
        query->SQL.Add(QStringLiteral(" WHERE CODIGO_EMPRESA = KORDA.PKG_KORDA.GET_EMPRESA"));
        query->Open();
        if (query->IsEmpty() || query->Fields(0).IsNull())
            return nullptr;
        auto imagem = std::make_unique<QImage>();
        if (!imagem->loadFromData(query->Fields(0).AsBytes()))
            return nullptr;
        return imagem;
    } catch (...) {
        return nullptr;
    }
}

QString NomeEmpresa(double CodigoEmpresa)
{
    if (CodigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    auto query = novaQuery();
    query->SQL.Add(
        QStringLiteral("select RAZAO_SOCIAL NOME from KORDA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query->ParamByName(QStringLiteral("empresa")).SetAsFloat(CodigoEmpresa);
    return primeiroValor(*query).toString().toUpper();
}

QString NomeInstalacao()
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("select UPPER(min(name)) NAME from KORDA.parameters"));
    return primeiroValor(*query).toString();
}

QString RamoAtividadeEmpresa(double CodigoEmpresa)
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral(
        "select RAMO_ATIVIDADE from KORDA_FIS.EMPRESA where CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    query->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(CodigoEmpresa);
    return primeiroValor(*query).toString();
}

int EntidadeAtiva(double IdEntidade)
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("select ATIVA from KORDA_VEN.ENTIDADE where ID_ENTIDADE = :id_entidade"));
    query->ParamByName(QStringLiteral("id_entidade")).SetAsFloat(IdEntidade);
    return int(primeiroValor(*query).toInt());
}

QString TraduzMensagemErro(const QString& Texto)
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("select KORDA.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual"));
    query->ParamByName(QStringLiteral("mensagem")).SetAsString(Texto);
    const QString traduzida = primeiroValor(*query).toString();
    return traduzida.trimmed().isEmpty() ? Texto : traduzida;
}

void VerificaPermissaoManifestoCTe()
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("SELECT NVL(CTE_PERMITIR_FATURAR, 1) CTE_PERMITIR_FATURAR"));
    query->SQL.Add(QStringLiteral("  FROM KORDA_RH.FUNCIONARIO"));
    query->SQL.Add(QStringLiteral(" WHERE USERNAME = TRIM(USER)"));
    query->Open();
    if (query->IsEmpty() || query->Fields(0).AsInteger() == 0) {
        ui::MessageDlg(QStringLiteral("O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de "
                                      "Funcionário aba \"Permissões\" sub-aba \"CTe\". Por Favor Verifique!"),
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
}

bool VerificaPermissao(const QString& Acao, const QString& Form)
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("SELECT PERMITIDO FROM KORDA.DIREITO_FORMULARIO"));
    query->SQL.Add(QStringLiteral(" WHERE UPPER(TRIM(USUARIO)) IN (UPPER(TRIM(USER)), '*')"));
    query->SQL.Add(QStringLiteral("   AND UPPER(TRIM(FORMULARIO)) IN (UPPER(TRIM(:FORMULARIO)), '*')"));
    query->SQL.Add(QStringLiteral("   AND LOWER(TRIM(ACAO)) = LOWER(TRIM(:ACAO))"));
    query->SQL.Add(QStringLiteral(" ORDER BY CASE WHEN TRIM(USUARIO) = '*' THEN 1 ELSE 0 END,"));
    query->SQL.Add(QStringLiteral("          CASE WHEN TRIM(FORMULARIO) = '*' THEN 1 ELSE 0 END"));
    query->ParamByName(QStringLiteral("FORMULARIO")).SetAsString(Form);
    query->ParamByName(QStringLiteral("ACAO")).SetAsString(Acao);
    const rtl::Variant permitido = primeiroValor(*query);
    return rtl::VarIsNull(permitido) || permitido.toInt() != 0;
}

bool RecursoIntegracaoAtivo(const QString& NomeApi, const QString& NomeRecurso)
{
    auto query = novaQuery();
    query->SQL.Add(QStringLiteral("SELECT COUNT(*) QUANTIDADE"));
    query->SQL.Add(QStringLiteral("  FROM KORDA_MAT.INTEGRACAO_API A"));
    query->SQL.Add(
        QStringLiteral("  JOIN KORDA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"));
    query->SQL.Add(QStringLiteral(" WHERE UPPER(R.NOME_RECURSO) = UPPER(:NomeRecurso)"));
    query->SQL.Add(QStringLiteral("   AND UPPER(A.NOME) LIKE '%' || UPPER(:nomeApi) || '%'"));
    query->SQL.Add(QStringLiteral("   AND R.URL IS NOT NULL"));
    query->ParamByName(QStringLiteral("NomeRecurso")).SetAsString(NomeRecurso);
    query->ParamByName(QStringLiteral("nomeApi")).SetAsString(NomeApi);
    return primeiroValor(*query).toInt() > 0;
}

db::Query* AbreQuery(std::unique_ptr<db::Query>& Query, const QString& SQL)
{
    Query = std::make_unique<db::Query>(&BancoPorAlias(QStringLiteral("data_base")));
    Query->SQL.Add(SQL);
    Query->Open();
    return Query.get();
}

bool DataSetAlterado(const db::Dataset* Query)
{
    if (!Query || !Query->Active() || Query->IsEmpty())
        return false;
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const db::Field& campo = Query->Fields(i);
        if (campo.IsBlob()) {
            if (campo.Modified())
                return true;
            continue;
        }
        if (Query->State() == db::DataSetState::Edit &&
            campo.NewValue().toString() != campo.OldValue().toString())
            return true;
        if (Query->State() == db::DataSetState::Insert && !campo.IsNull())
            return true;
    }
    return false;
}

rtl::Variant IIF(const rtl::Variant& Condicao, const rtl::Variant& SeVerdadeiro, const rtl::Variant& SeFalso)
{
    return Condicao.toBool() ? SeVerdadeiro : SeFalso;
}
