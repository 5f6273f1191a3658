/*
 * Keeps settings in two INI files through QSettings: the pace of receipt queries, read from a file
 * the caller names, and the printer chosen on the workstation, in "eDOC.ini". The last two
 * functions work on plain lists: one builds the printer choices with a blank at the end, the other
 * finds the stored name among them, so an empty stored name lands on that blank.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo_Config.h"

#include "platform/rtl/Conversions.h"

#include <QDir>
#include <QSettings>

namespace {

QString arquivoEdoc(const QString& pasta)
{
    return QDir(pasta).filePath(QStringLiteral("eDOC.ini"));
}

} // namespace

TConfiguracaoNFeNativo lerConfiguracaoNFe(const QString& arquivo)
{
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("NFe"));
    const QString intervalo = ini.value(QStringLiteral("IntervaloConsulta")).toString();
    const QString tentativas = ini.value(QStringLiteral("NumeroTentativas")).toString();
    TConfiguracaoNFeNativo c;
    c.intervaloConsulta = rtl::StrToInt(intervalo.isEmpty() ? QStringLiteral("5000") : intervalo);
    c.numeroTentativas = rtl::StrToInt(tentativas.isEmpty() ? QStringLiteral("2") : tentativas);
    // Reached only after both values have converted, so a file with a bad number is left as it
    // was.
    if (intervalo.isEmpty())
        ini.setValue(QStringLiteral("IntervaloConsulta"), QStringLiteral("5000"));
    if (tentativas.isEmpty())
        ini.setValue(QStringLiteral("NumeroTentativas"), QStringLiteral("2"));
    ini.endGroup();
    ini.sync();
    return c;
}

QString lerImpressoraPreferida(const QString& pastaTemporaria)
{
    const QSettings ini(arquivoEdoc(pastaTemporaria), QSettings::IniFormat);
    return ini.value(QStringLiteral("NFe/Printer")).toString();
}

void gravarImpressoraPreferida(const QString& pastaTemporaria, const QString& impressora)
{
    QSettings ini(arquivoEdoc(pastaTemporaria), QSettings::IniFormat);
    ini.setValue(QStringLiteral("NFe/Printer"), impressora);
    ini.sync();
}

QStringList listaImpressorasNativo(const QStringList& impressoras)
{
    QStringList lista = impressoras;
    if (!lista.isEmpty())
        lista << QString();
    return lista;
}

int indiceImpressoraPreferida(const QStringList& lista, const QString& nome)
{
    int escolhida = -1;
    // There is no early exit, so the later of two equal names wins: in {"A", "B", ""} an empty
    // name gives 2 and "C" gives -1.
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i) == nome)
            escolhida = i;
    return escolhida;
}
