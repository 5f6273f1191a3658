/*
 * Shared helpers that turn route constants, keys and query fields into text and split a reply into
 * its lines.
 */
#include "module/edoc_manager/core/U_eDoc_EnvioTexto.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

namespace envio_manager {

QString texto(const char16_t* t)
{
    return QString::fromUtf16(t);
}

QString chaveCodificada(const QString& chave)
{
    return QString::fromLatin1(net::managerQueryValue(chave));
}

QStringList linhas(const QString& retorno)
{
    QStringList resultado;
    for (QString linha : retorno.split(u'\n')) {
        // Cuts the CR of a CR LF ending only; other outer spaces of a kept line stay, as trimmed()
        // serves just the blank test.
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        if (!linha.trimmed().isEmpty())
            resultado << linha;
    }
    return resultado;
}

QString campo(db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome)).AsString();
}

} // namespace envio_manager
