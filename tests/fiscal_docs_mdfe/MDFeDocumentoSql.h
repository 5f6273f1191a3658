#pragma once

#include <QString>

namespace teste {

// The insert of a document of an MDF-e unloaded in a city (kind 1 CT-e,
// 3 NF-e by key), for the fixtures of both managers.
inline QString documentoMDFe(int id, int idMdfe, int tipo, int cidade, const QString& chave)
{
    return QStringLiteral("INSERT INTO KORDA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
                          "MUNICIPIO_DESCARREGAMENTO_ID, CHAVE_ACESSO) VALUES (%1, %2, %3, %4, '%5')")
        .arg(id)
        .arg(idMdfe)
        .arg(tipo)
        .arg(cidade)
        .arg(chave);
}

} // namespace teste
