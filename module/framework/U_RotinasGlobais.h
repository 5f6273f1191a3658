#pragma once

#include "module/framework/U_RotinasGlobais_Retornos.h"

#include "platform/rtl/Variant.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Dataset;
class Params;
class Query;
} // namespace db

// The database routines every screen uses. Each runs one statement on a
// query of its own on "Data_Base" and frees it before returning. Table,
// column, sequence and condition names come from the module's code and are
// written into the text; keys and values are bound. Database errors reach
// the caller unless a routine says otherwise.

// "SELECT Campo FROM Tabela WHERE CampoChave = :1" [+ "AND (Condicao)"], the
// key bound as its text (Null as empty text). Null when no row.
rtl::Variant BuscaValorCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                             const QString& Condicao, const rtl::Variant& Chave);
// The lines of the statement BuscaValorCampo and BuscaValoresCampos run.
QStringList SQLBuscaValorCampo(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                               const QString& Condicao);
// The same statement over a list of columns, the key bound with its own
// type: one input-output parameter per column (named after it, its value as
// text, empty when Null), or none when no row.
std::unique_ptr<db::Params> BuscaValoresCampos(const QString& Tabela, const QString& Campos,
                                               const QString& CampoChave, const QString& Condicao,
                                               const rtl::Variant& Chave);
// One column of KORDA.CONFIG_KORDA; Null when the table is empty.
rtl::Variant BuscaConfiguracao(const QString& Coluna);
// The next value of a sequence; a missing sequence raises
// "Sequence <name> não existe!", any other failure the database's message.
double ProximoSequencial(const QString& Sequencia);
// The server's clock (TDateTime).
double DataHoraServidor();
QString UsuarioBanco();
int CodigoUsuarioBanco();
// The connection's current company (an integer).
rtl::Variant EmpresaAtual();
// The current company's logo; none when there is none or anything fails.
std::unique_ptr<QImage> LogotipoEmpresa();
// "<Todas>" for a code <= 0; the company's name in upper case; empty when unknown.
QString NomeEmpresa(double CodigoEmpresa);
QString NomeInstalacao();
QString RamoAtividadeEmpresa(double CodigoEmpresa);
// ATIVA of the entity; 0 when no row or Null.
int EntidadeAtiva(double IdEntidade);
// The user's text of a database message; the message itself when the
// database gives none.
QString TraduzMensagemErro(const QString& Texto);
// Warns and aborts the caller silently when the user may not manifest a CT-e.
void VerificaPermissaoManifestoCTe();
// The connected user's right to an action of a form ("print", ...), from
// KORDA.DIREITO_FORMULARIO: the most specific row decides (this user or
// every user '*', this form or every form '*'); without a row the action is
// granted. A failure to read the rights propagates.
bool VerificaPermissao(const QString& Acao, const QString& Form);
// Whether the integration's resource is configured (a row with a URL).
bool RecursoIntegracaoAtivo(const QString& NomeApi, const QString& NomeRecurso);
// Creates an open query on "data_base" into the caller's variable and returns it.
db::Query* AbreQuery(std::unique_ptr<db::Query>& Query, const QString& SQL);
// Whether the current record differs from its stored state.
bool DataSetAlterado(const db::Dataset* Query);
rtl::Variant IIF(const rtl::Variant& Condicao, const rtl::Variant& SeVerdadeiro, const rtl::Variant& SeFalso);
