#pragma once

#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "tests/main/FixtureSql.h"

#include <QString>
#include <QStringList>

// What the TX2 tests of both managers set up and read.
namespace teste {

// The texts of the manager's log lines, in order.
inline QStringList textosLog(const EdocManagerCore& nucleo)
{
    QStringList r;
    for (const TLinhaLogEdoc& l : nucleo.log())
        r << l.texto;
    return r;
}

// A technical note in force from today + dias, for every company, model and
// environment.
inline void vigenciaNotaTecnica(db::Database& banco, const QString& nota, const QString& versao, int dias)
{
    static int id = 9100;
    executa(banco, QStringLiteral("INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, "
                                  "CODIGO_TECNICO, VERSAO, DATA_VIGENCIA) VALUES (%1, '%2', %3, "
                                  "TRUNC(SYSDATE) + (%4))")
                       .arg(++id)
                       .arg(nota, versao)
                       .arg(dias));
}

} // namespace teste
