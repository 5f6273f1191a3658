/*
 * Builds the call of a stored procedure or function from its name and parameters, runs it and
 * leaves a function's result in Params. A function with no output parameters runs as a SELECT;
 * every other call goes to the database as a BEGIN ... END block.
 */
#include "platform/db/StoredProc.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Driver.h"

namespace db {

// One Output or InputOutput parameter settles it as false, even beside a Result; an empty list is
// false too.
bool StoredProc::runsAsSelect() const {
    bool result = false;
    for (int i = 0; i < Params.Count(); ++i) {
        const ParamType t = Params[i].GetParamType();
        if (t == ParamType::Output || t == ParamType::InputOutput)
            return false;
        result = result || t == ParamType::Result;
    }
    return result;
}

// F with result R and input A gives "SELECT F(:A) FROM DUAL"; with an output B added, "BEGIN :R :=
// F(:A, :B); END;". Arguments go by position, so Params must follow the routine's own order.
QString StoredProc::CallText() const {
    QStringList args;
    QString result;
    for (int i = 0; i < Params.Count(); ++i) {
        if (Params[i].GetParamType() == ParamType::Result)
            result = Params[i].Name();
        else
            args.append(u':' + Params[i].Name());
    }
    QString call = StoredProcName.trimmed();
    if (!args.isEmpty())
        call += u'(' + args.join(QStringLiteral(", ")) + u')';
    if (runsAsSelect())
        return QStringLiteral("SELECT ") + call + QStringLiteral(" FROM DUAL");
    return QStringLiteral("BEGIN ") +
           (result.isEmpty() ? QString() : u':' + result + QStringLiteral(" := ")) + call +
           QStringLiteral("; END;");
}

void StoredProc::ExecProc() {
    if (!m_database)
        throw DbError(0, QStringLiteral("%1: banco de dados não informado").arg(StoredProcName));
    if (StoredProcName.trimmed().isEmpty())
        throw DbError(0, QStringLiteral("Nome do procedimento não informado"));
    const QString text = CallText();
    if (!runsAsSelect()) {
        m_database->RunBlock(text, Params);
        return;
    }
    auto st = m_database->PrepareStatement(text);
    Database::BindParams(*st, Params);
    rtl::Variant value;
    try {
        // With no row the value stays Null and is still stored in the result parameter.
        if (st->step())
            value = st->columnValue(0);
    } catch (...) {
        // The same two closing calls as on success, made before the error goes on to the caller.
        st->reset();
        m_database->StatementDone();
        throw;
    }
    st->reset();
    m_database->StatementDone();
    for (int i = 0; i < Params.Count(); ++i)
        if (Params[i].GetParamType() == ParamType::Result) {
            // The declared type is saved and put back, so storing the value cannot change it; an
            // Unknown type is left as SetValue() leaves it.
            const FieldType keep = Params[i].DataType();
            Params[i].SetValue(value);
            if (keep != FieldType::Unknown)
                Params[i].SetDataType(keep);
        }
}

} // namespace db
