#include "platform/db/UpdateSql.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace db {

StringList& UpdateSql::SQL(UpdateKind kind) {
    switch (kind) {
    case UpdateKind::Modify:
        return ModifySQL;
    case UpdateKind::Insert:
        return InsertSQL;
    case UpdateKind::Delete:
        break;
    }
    return DeleteSQL;
}

db::Params& UpdateSql::Params(UpdateKind kind) {
    return m_params[int(kind)];
}

void UpdateSql::SetParams(UpdateKind kind) {
    if (!DataSet)
        throw DbError(0, QStringLiteral("Componente de atualização sem conjunto de dados"));
    db::Params& params = Params(kind);
    params.ParseSQL(SQL(kind).Text());
    for (int i = 0; i < params.Count(); ++i) {
        Param& p = params[i];
        const QString name = p.Name();
        const bool old = name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
        Field* f = DataSet->FindField(old ? name.mid(4) : name);
        if (!f && old)
            f = DataSet->FindField(name); // a column really named OLD_...
        if (!f)
            continue;
        p.SetValue(old ? f->OldValue() : f->NewValue());
        if (f->DataType() == FieldType::Memo || f->DataType() == FieldType::Blob)
            p.SetDataType(f->DataType());
    }
}

void UpdateSql::ExecSQL(UpdateKind kind) {
    if (!DataSet || !DataSet->GetDatabase())
        throw DbError(0, QStringLiteral("Componente de atualização sem banco de dados"));
    const QString text = SQL(kind).Text();
    if (text.trimmed().isEmpty())
        throw DbError(0, QStringLiteral("%1: comando de atualização não definido").arg(DataSet->Name));
    const std::int64_t rows = DataSet->GetDatabase()->Execute(text, Params(kind));
    if (!isAnonymousBlock(text) && rows != 1)
        throw DbError(
            0,
            QStringLiteral("%1: Falha na atualização: o registro não foi encontrado ou foi alterado "
                           "por outro usuário")
                .arg(DataSet->Name),
            text);
}

void UpdateSql::Apply(UpdateKind kind) {
    SetParams(kind);
    ExecSQL(kind);
}

} // namespace db
