/*
 * Stores service replies in the log table and cuts their text to length.
 */
#include "module/edoc_manager/core/U_eDoc_LogRetorno.h"

#include "platform/db/Database.h"
#include "platform/db/Params.h"

void Registra_Log_Retorno(db::Database& banco, const QString& form, const QString& action, const QString& obs)
{
    db::Params valores;
    valores.CreateParam(QStringLiteral("form")).SetAsString(form);
    valores.CreateParam(QStringLiteral("action")).SetAsString(action);
    valores.CreateParam(QStringLiteral("obs")).SetAsString(obs);
    banco.ExecAutonomous(
        QStringLiteral("insert into KORDA.LOG_KORDA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                       "values (USER, sysdate, :form, :action, :obs)"),
        valores);
}

QString textoLogRetorno(const QString& prefixo, const QString& retorno)
{
    // The cut comes before the trim, so outer spaces count towards the 1,800; the prefix comes on
    // top, and one of 20 characters allows 1,820 in all.
    return prefixo + retorno.left(1800).trimmed();
}
