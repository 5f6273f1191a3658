#include "hostdb/SqlTool.h"

#include "hostdb/HostDb.h"
#include "platform/db/BlockRunner.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Driver.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"

#include <QFile>
#include <QFileInfo>

namespace hostdb {

namespace {

QString cellText(const rtl::Variant& value, db::FieldType type) {
    using T = rtl::Variant::Type;
    if (value.isNull())
        return {};
    if (type == db::FieldType::DateTime && value.isNumeric())
        return db::valueText(rtl::Variant::fromDateTime(value.toFloat()), type);
    if (value.type() == T::Float)
        return QString::number(value.floatValue(), 'g', 15);
    if (value.type() == T::Bytes)
        return QStringLiteral("<BLOB %1 bytes>").arg(value.bytesValue().size());
    return value.toString();
}

void runStatement(db::Database& database, const QString& sql, bool explain, QTextStream& out) {
    if (db::isAnonymousBlock(sql)) {
        if (explain)
            out << sql << "\n/\n";
        db::Params params;
        params.ParseSQL(sql);
        database.RunBlock(sql, params);
        return;
    }
    if (explain)
        out << db::dialect::translate(sql) << ";\n";
    auto statement = database.PrepareStatement(sql);
    const int columns = statement->columnCount();
    try {
        bool header = false;
        while (statement->step()) {
            if (!header) {
                QStringList names;
                for (int c = 0; c < columns; ++c)
                    names.append(statement->columnName(c).toUpper());
                out << names.join(u'|') << '\n';
                header = true;
            }
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells.append(cellText(statement->columnValue(c), statement->declaredType(c)));
            out << cells.join(u'|') << '\n';
        }
        if (!header && columns > 0) {
            QStringList names;
            for (int c = 0; c < columns; ++c)
                names.append(statement->columnName(c).toUpper());
            out << names.join(u'|') << '\n';
        }
    } catch (...) {
        statement->reset();
        database.StatementDone();
        throw;
    }
    const auto changed = database.connection().changes();
    statement->reset();
    database.StatementDone();
    if (columns == 0 && changed > 0 && !sql.trimmed().startsWith(u"CREATE", Qt::CaseInsensitive))
        out << changed << " linha(s) alterada(s)\n";
}

} // namespace

int runSqlTool(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err) {
    bool explain = false;
    bool create = false;
    QStringList positional;
    for (const QString& a : arguments) {
        if (a == u"--explain")
            explain = true;
        else if (a == u"--create")
            create = true;
        else if (a.startsWith(u"--")) {
            err << "korda-sql: opção desconhecida " << a << '\n';
            return 2;
        } else
            positional.append(a);
    }
    if (positional.isEmpty() || positional.size() > 2) {
        err << "uso: korda-sql [--explain] [--create] BANCO [ARQUIVO]\n";
        return 2;
    }
    const QString path = positional[0];

    QString script;
    if (positional.size() == 2 && positional[1] != u"-") {
        QFile file(positional[1]);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "korda-sql: não foi possível ler " << positional[1] << ": " << file.errorString() << '\n';
            return 2;
        }
        script = QString::fromUtf8(file.readAll());
    } else {
        script = in.readAll();
    }

    std::unique_ptr<db::Database> database;
    try {
        if (path == u":memory:" || create) {
            database = createDatabase(path);
        } else {
            if (!QFileInfo::exists(path)) {
                err << "korda-sql: o banco " << path << " não existe (use --create para criá-lo)\n";
                return 2;
            }
            database = std::make_unique<db::Database>();
            database->Params.SetValue(QStringLiteral("PATH"), path);
            database->Open();
        }
    } catch (const db::DbError& e) {
        err << "korda-sql: " << e.text() << '\n';
        return 2;
    }

    int status = 0;
    for (const QString& sql : splitStatements(script)) {
        try {
            runStatement(*database, sql, explain, out);
        } catch (const db::DbError& e) {
            err << "ERRO: " << e.text() << '\n';
            status = 1;
        }
    }
    out.flush();
    err.flush();
    return status;
}

} // namespace hostdb
