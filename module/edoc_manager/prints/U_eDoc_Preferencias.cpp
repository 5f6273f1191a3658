/*
 * Loads, stores and applies a user's choice of printer for electronic documents. The preference is
 * found through the employee row of the current database user, travels in a TPreferenciaImpressao
 * and is written back by insert or update depending on its `existe` flag. The remaining functions
 * work on the printer list: splitting its text, finding the saved entry and deciding which printer
 * name a document carries.
 */
#include "module/edoc_manager/prints/U_eDoc_Preferencias.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

QStringList listaImpressorasEdoc(const QString& texto)
{
    QStringList lista;
    for (const QString& entrada : texto.split(u';')) {
        const QString nome = entrada.trimmed();
        if (!nome.isEmpty())
            lista << nome;
    }
    return lista;
}

// A saved printer that has left the list falls back to index 0, the index impressoraDocumentoEdoc
// takes as "no printer named" when `utiliza` is 1.
int indiceImpressoraEdoc(const QStringList& lista, const QString& salva)
{
    if (lista.isEmpty())
        return -1;
    const qsizetype i = lista.indexOf(salva);
    return i < 0 ? 0 : int(i);
}

TPreferenciaImpressao carregarPreferenciaImpressao(db::Database* banco)
{
    TPreferenciaImpressao p;
    db::Query entidade(banco);
    entidade.SQL.SetText(QStringLiteral("SELECT ID_ENTIDADE FROM KORDA_RH.FUNCIONARIO\n"
                                        " WHERE UPPER(USERNAME) = TRIM(USER)"));
    entidade.Open();
    // Without an employee row the search below runs with entity 0, and a later save would store
    // that 0 too.
    p.idEntidade = entidade.IsEmpty() ? 0 : entidade.Fields(0).AsFloat();
    db::Query q(banco);
    q.SQL.SetText(
        QStringLiteral("SELECT ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE\n"
                       "  FROM KORDA.USUARIO_PREFERENCIAS WHERE ID_ENTIDADE = :ID_ENTIDADE"));
    q.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(p.idEntidade);
    q.Open();
    if (!q.IsEmpty()) {
        p.existe = true;
        p.id = q.FieldByName(QStringLiteral("ID_USUARIO_PREFERENCIAS")).AsFloat();
        p.utiliza = int(q.FieldByName(QStringLiteral("UTILIZA_IMPRESSAO_EDOC")).AsInteger());
        p.impressora = q.FieldByName(QStringLiteral("IMPRESSORA")).AsString();
    }
    return p;
}

void gravarPreferenciaImpressao(db::Database* banco, TPreferenciaImpressao& p)
{
    // The key is drawn before the insert and kept in `p`, so the caller can update the same row
    // later.
    if (!p.existe) {
        db::Query id(banco);
        id.SQL.SetText(QStringLiteral("SELECT KORDA.SQ_USUARIO_PREFERENCIAS.NEXTVAL FROM DUAL"));
        id.Open();
        p.id = id.Fields(0).AsFloat();
    }
    db::Query q(banco);
    q.SQL.SetText(p.existe
                      ? QStringLiteral("UPDATE KORDA.USUARIO_PREFERENCIAS\n"
                                       "   SET UTILIZA_IMPRESSAO_EDOC = :UTILIZA, IMPRESSORA = :IMPRESSORA,\n"
                                       "       ID_ENTIDADE = :ID_ENTIDADE\n"
                                       " WHERE ID_USUARIO_PREFERENCIAS = :ID")
                      : QStringLiteral("INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS,\n"
                                       "  UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE)\n"
                                       "VALUES (:ID, :UTILIZA, :IMPRESSORA, :ID_ENTIDADE)"));
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(p.id);
    q.ParamByName(QStringLiteral("UTILIZA")).SetAsInteger(p.utiliza);
    q.ParamByName(QStringLiteral("IMPRESSORA"))
        .SetValue(p.impressora.isEmpty() ? rtl::Variant() : rtl::Variant(p.impressora));
    q.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(p.idEntidade);
    q.ExecSQL();
    // Set after the statement has run: a failed insert leaves the preference marked as new, and
    // the next attempt inserts again with a fresh key.
    p.existe = true;
}

// With `utiliza` 1, index 0 gives no name and index 2 gives the stored printer; a `utiliza` other
// than 0 and 1 gives the stored printer at any index.
QString impressoraDocumentoEdoc(const TPreferenciaImpressao& p, int indiceEscolhido)
{
    if (!p.existe || p.utiliza == 0 || (p.utiliza == 1 && indiceEscolhido == 0))
        return {};
    return p.impressora;
}
