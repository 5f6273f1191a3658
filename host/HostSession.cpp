#include "host/HostSession.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/db/Routines.h"

#include <QFileInfo>

HostSession::HostSession(const HostOptions& options)
    : m_options(options)
{
}

HostSession::~HostSession() = default;

void HostSession::open()
{
    hostdb::registerStandIns();
    hostdb::registerDemoData();
    if (m_options.databasePath.isEmpty()) {
        m_database = hostdb::createDatabase(QStringLiteral(":memory:"), true);
    } else {
        if (!QFileInfo::exists(m_options.databasePath))
            throw db::DbError(0,
                              QStringLiteral("O banco de dados %1 não existe").arg(m_options.databasePath));
        m_database = std::make_unique<db::Database>();
        m_database->DatabaseName = QStringLiteral("Host");
        m_database->Params.SetValue(QStringLiteral("PATH"), m_options.databasePath);
        m_database->Open();
    }
    logIn();
    auto* sqlite = static_cast<sqlite3*>(m_database->Handle());
    std::vector<rtl::Variant> args{rtl::Variant(m_options.company)};
    db::routines::callRoutine(sqlite, QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
}

void HostSession::logIn()
{
    db::dialect::setSessionUser(static_cast<sqlite3*>(m_database->Handle()), m_options.user.toUpper(), 100);
}

QStringList HostSession::handOverLines() const
{
    const QString server = m_options.databasePath.isEmpty()
                               ? QStringLiteral("KORDA_DEMO")
                               : QFileInfo(m_options.databasePath).absoluteFilePath();
    return {QStringLiteral("SERVER NAME=") + server, QStringLiteral("USER NAME=") + m_options.user.toUpper(),
            QStringLiteral("DEFAULT COMPANY=") + QString::number(m_options.company),
            QStringLiteral("LANGUAGE=") + QString::number(m_options.language)};
}

void HostSession::leaveHandOver()
{
    const QString sql =
        QStringLiteral("INSERT INTO KORDA.KORDA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:n, :o, :v)");
    int order = 0;
    for (const QString& line : handOverLines()) {
        db::Params params;
        params.ParseSQL(sql);
        const qsizetype eq = line.indexOf(u'=');
        params.ParamByName(QStringLiteral("n")).SetAsString(QStringLiteral("*BDE*") + line.left(eq));
        params.ParamByName(QStringLiteral("o")).SetAsInteger(++order);
        params.ParamByName(QStringLiteral("v")).SetAsString(line.mid(eq + 1));
        m_database->Execute(sql, params);
    }
}

void* HostSession::handle() const
{
    return m_database->Handle();
}
