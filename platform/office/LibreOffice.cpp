/*
 * Decides which office suite the process uses and drives LibreOffice as an external program. An
 * installed replacement, even a null one, wins over the search of the path; otherwise one shared
 * LibreOffice object serves the callers. Conversions block until the program ends and its output
 * file is checked, while showing a document starts it detached. Failures of either reach the
 * caller as office::Error.
 */
#include "platform/office/LibreOffice.h"

#include "platform/office/OfficeError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace office {

namespace {

// Kept apart from the pointer, since a null replacement means "no suite" and not "nothing
// installed".
bool overridden = false;
Suite* installed = nullptr;

// Every path handed to the program is absolute, so none can read as an option.
QString existingFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw Error(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    return info.absoluteFilePath();
}

} // namespace

Suite* suite()
{
    if (overridden)
        return installed;
    static std::unique_ptr<LibreOffice> system;
    const QString program = LibreOffice::findProgram();
    if (program.isEmpty())
        return nullptr;
    // The search above runs on each call, but the object is made once, so pointers already handed
    // out stay valid.
    if (!system)
        system = std::make_unique<LibreOffice>(program);
    return system.get();
}

void setSuite(Suite* replacement)
{
    overridden = true;
    installed = replacement;
}

void useSystemSuite()
{
    overridden = false;
    installed = nullptr;
}

LibreOffice::LibreOffice(QString program)
    : m_program(std::move(program))
{
}

QString LibreOffice::findProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString LibreOffice::convert(const QString& path, const QString& format, const QString& folder)
{
    const QString file = existingFile(path);
    const QString out = QFileInfo(folder).absoluteFilePath();
    QDir().mkpath(out);
    const QString profile = QDir(QDir::tempPath()).filePath(QStringLiteral("korda-soffice-profile"));
    QProcess soffice;
    soffice.start(m_program,
                  {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), out, file});
    // The program picks the output name itself, so it is worked out here: "carta.v2.doc" to "odt"
    // gives "carta.v2.odt".
    const QString result = QDir(out).filePath(QFileInfo(file).completeBaseName() + u'.' + format);
    // Waits up to 120000 ms, two minutes; a program that never started also ends up here.
    if (!soffice.waitForFinished(120000) || soffice.exitStatus() != QProcess::NormalExit ||
        soffice.exitCode() != 0 || !QFileInfo(result).isFile()) {
        soffice.kill();
        throw Error(QStringLiteral("O LibreOffice não converteu %1 em %2.").arg(file, format));
    }
    return result;
}

void LibreOffice::show(const QString& path)
{
    const QString file = existingFile(path);
    if (!QProcess::startDetached(m_program, {QStringLiteral("--norestore"), file}))
        throw Error(QStringLiteral("Não foi possível abrir %1 no LibreOffice.").arg(file));
}

} // namespace office
