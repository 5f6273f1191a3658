#include "hostdb/SecaoItensDemoData.h"

#include "hostdb/HostDb.h"
#include "hostdb/ItensDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace hostdb {

void fillSecaoItensDemoData(db::Database& d)
{
    d.Execute(QStringLiteral(
        "INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO, QUANTIDADE)\n"
        "SELECT DISTINCT A.CODIGO_ALMOXARIFADO, M.CODIGO_MATERIAL, '1', 0\n"
        "  FROM KORDA_MAT.ALMOXARIFADO A, KORDA_MAT.MATERIAL M\n"
        " WHERE NOT EXISTS (SELECT 1 FROM KORDA_MAT.ESTOQUE E WHERE E.CODIGO_ALMOXARIFADO = "
        "A.CODIGO_ALMOXARIFADO\n"
        "                      AND E.CODIGO_MATERIAL = M.CODIGO_MATERIAL)"));
    d.Execute(QStringLiteral(
        "INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
        "CODIGO_MATERIAL_FORNECEDOR)\n"
        "SELECT DISTINCT I.CODIGO_MATERIAL, N.CODIGO_FORNECEDOR, 'F-' || I.CODIGO_MATERIAL\n"
        "  FROM KORDA_MAT.ITEM_ENTRADA I\n"
        "  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
        " WHERE N.CODIGO_FORNECEDOR IS NOT NULL"));
    db::Query notas(&d);
    notas.SQL.SetText(QStringLiteral("SELECT DISTINCT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_MAT.ITEM_ENTRADA"));
    notas.Open();
    for (; !notas.Eof(); notas.Next()) {
        db::Params p;
        p.CreateParam(QStringLiteral("NOTA")).SetValue(notas.Fields(0).Value());
        d.Execute(
            QStringLiteral("BEGIN\n  KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:NOTA);\nEND;"),
            p);
    }
}

void registerSecaoItensDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerItensDemoData();
    addDemoDataFiller(fillSecaoItensDemoData);
}

} // namespace hostdb
