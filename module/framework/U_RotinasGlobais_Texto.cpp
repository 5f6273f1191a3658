#include "module/framework/U_RotinasGlobais_Texto.h"

#include <QSysInfo>

QString NomeMes(int Mes)
{
    static const char16_t* const nomes[12] = {u"Janeiro",  u"Fevereiro", u"Março",    u"Abril",
                                              u"Maio",     u"Junho",     u"Julho",    u"Agosto",
                                              u"Setembro", u"Outubro",   u"Novembro", u"Dezembro"};
    if (Mes < 1 || Mes > 12)
        return {};
    return QString::fromUtf16(nomes[Mes - 1]);
}

QString NomeArquivoValido(const QString& Texto)
{
    static const QString invalidos = QStringLiteral("\"*/:<>?\\|");
    QString r(Texto);
    for (QChar& c : r) {
        if (invalidos.contains(c))
            c = u'-';
    }
    return r;
}

QStringList QuebraTexto(const QString& Texto, const QString& Delimitadores)
{
    QString corrido(Texto);
    corrido.remove(u'\r').remove(u'\n');
    QStringList partes;
    if (corrido.isEmpty())
        return partes;
    QString atual;
    for (QChar c : corrido) {
        if (Delimitadores.contains(c)) {
            partes.append(atual);
            atual.clear();
        } else {
            atual.append(c);
        }
    }
    partes.append(atual);
    return partes;
}

QString NomeEstacao()
{
    // ClientName is what a remote-desktop session reports; a console
    // session or a garbled value falls back to the machine's own name.
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString aparado = cliente.trimmed();
    const bool inutil = aparado.isEmpty() || aparado == u"Console" || aparado == u"MS Sans Serif" ||
                        aparado.size() < 4 || aparado.contains(u'?') || aparado.contains(u'ÿ');
    return (inutil ? QSysInfo::machineHostName() : cliente).toUpper();
}
