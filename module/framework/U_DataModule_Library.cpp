#include "module/framework/U_DataModule_Library.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

QString leConfiguracao(const char* variavel, const QString& chave)
{
    const QByteArray ambiente = qgetenv(variavel);
    if (!ambiente.isEmpty())
        return QString::fromLocal8Bit(ambiente);
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada")).value(chave).toString();
}

// The role password goes into the statement text (SET ROLE takes no bind
// variables): it is written as a quoted identifier, and a password that would
// end the quotes is refused.
QString comandoPapel(const QString& senha)
{
    if (senha.isEmpty())
        throw db::DbError(0, QStringLiteral("A senha do papel KORDA_USER não está configurada "
                                            "(Banco/SenhaPapelAplicacao)."));
    for (const QChar c : senha)
        if (c == u'"' || c.category() == QChar::Other_Control)
            throw db::DbError(0, QStringLiteral("A senha configurada do papel KORDA_USER contém "
                                                "caracteres inválidos."));
    return QStringLiteral("SET ROLE KORDA_USER IDENTIFIED BY \"") + senha + u'"';
}

} // namespace

QString SenhaPapelAplicacao()
{
    return leConfiguracao("KORDA_SENHA_PAPEL", QStringLiteral("Banco/SenhaPapelAplicacao"));
}

QString ArquivoTraducaoGrade()
{
    // The host program's folder, not the library's.
    QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (pasta.isEmpty())
        pasta = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    return QDir(pasta).filePath(QStringLiteral("traducaodevexpress.ini"));
}

db::Database& BancoPorAlias(const QString& DatabaseName)
{
    if (DataModule_Library &&
        DataModule_Library->Database1.DatabaseName.compare(DatabaseName, Qt::CaseInsensitive) == 0)
        return DataModule_Library->Database1;
    throw db::DbError(0, QStringLiteral("O banco de dados %1 não existe").arg(DatabaseName));
}

TDataModule_Library::TDataModule_Library()
{
    Database1.DatabaseName = QString::fromUtf16(AliasBancoDados);
    Database1.AfterConnect = [this](db::Database& database) { Database1AfterConnect(database); };
    // A lost audit entry or integration log line is shown like any error
    // (the database has logged it already); the work it was written beside
    // has ended and goes on.
    Database1.OnAutonomousError = [](const db::DbError& e) {
        ui::Application::handleException(std::make_exception_ptr(e));
    };
    DataModuleCreate();
}

void TDataModule_Library::DataModuleCreate()
{
    const QString arquivo = ArquivoTraducaoGrade();
    if (!QFileInfo::exists(arquivo))
        return;
    if (!cxLocalizer.LoadFromFile(arquivo))
        return;
    cxLocalizer.SetLanguageIndex(1);
    cxLocalizer.SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender)
{
    db::Query query(&Sender);
    const QString senha = SenhaPapelAplicacao();
    query.SQL.Add(comandoPapel(senha));
    try {
        query.ExecSQL();
    } catch (const db::DbError& e) {
        // The statement holds the password: keep it out of the error's text and detail.
        QString texto = e.text();
        texto.replace(senha, QStringLiteral("***"));
        throw db::DbError(e.oraCode(), texto);
    }

    query.SQL.Clear();
    query.SQL.Add(QStringLiteral("BEGIN KORDA.SET_NLS_PARAMETERS; END;"));
    query.ExecSQL();

    double empresa = 1;
    if (!rtl::TryStrToFloat(Sender.Params.Value(QStringLiteral("DEFAULT COMPANY")).trimmed(), empresa))
        empresa = 1;
    query.SQL.Clear();
    query.SQL.Add(QStringLiteral("BEGIN KORDA.PKG_KORDA.SET_EMPRESA(:empresa); END;"));
    query.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    query.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query query(&Database1);
    query.SQL.Add(QStringLiteral("BEGIN KORDA.PKG_KORDA.SET_EMPRESA(:empresa); END;"));
    query.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigo_empresa);
    query.ExecSQL();
}
