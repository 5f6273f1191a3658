// The check that the items' cost apportionment matches their cost value
// before payables are added to the invoice.
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Each item the apportionment applies to, with its cost value and the sum
// of its cost rows.
const QString SqlRateioItens = QStringLiteral(
    "SELECT I.CODIGO_MATERIAL,\n"
    "       NVL(I.VALOR_TOTAL, 0)\n"
    "       - CASE WHEN NVL(N.DESCONTOS, 0) > 0 AND NVL(N.TOTAL_PRODUTOS, 0) + NVL(N.VALOR_SERVICO, 0) > 0\n"
    "              THEN NVL(I.DESCONTO_NOTA, 0) ELSE 0 END\n"
    "       + NVL(I.VALOR_FRETE, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) VALOR_CUSTO,\n"
    "       NVL((SELECT SUM(O.VALOR) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
    "             WHERE O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    "               AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
    "               AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO), 0) VALOR_RATEIO\n"
    "  FROM KORDA_MAT.ITEM_ENTRADA I\n"
    "  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    "  LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
    "    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND (NVL(C.OBJETO_CUSTO_ITEM_NOTA_ENTRADA, 0) = 1 OR NVL(I.APLICACAO_DIRETA, 0) = 1)\n"
    " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");

} // namespace

// Returns the material codes whose cost rows do not add up to the item's cost value, in item
// order; an empty list means the apportionment agrees. With an item total of 100, an invoice
// discount share of 10 and freight of 5, the expected cost is 95, so cost rows summing to 90 put
// the item in the list. A material that diverges in two item rows is listed twice.
QStringList ItensDivergenciaRateio(db::Database& Banco, const rtl::Variant& Nota)
{
    db::Query q(&Banco);
    q.SQL.SetText(SqlRateioItens);
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Nota);
    q.Open();
    QStringList itens;
    // Both amounts are compared as two-decimal text, so binary residue in the floating-point
    // values does not count as a divergence: 95.0000001 and 95 both become the same text.
    const auto texto = [](const db::Field& f) { return rtl::FormatFloat(u"##,###,###,##0.00", f.AsFloat()); };
    for (; !q.Eof(); q.Next())
        if (texto(q.FieldByName(u"VALOR_CUSTO"_s)) != texto(q.FieldByName(u"VALOR_RATEIO"_s)))
            itens << q.FieldByName(u"CODIGO_MATERIAL"_s).AsString();
    return itens;
}

// Returns quietly when nothing diverges. Otherwise the message comes first, because Abort leaves
// the method and keeps the caller from going on to add payables.
void TF_Nota_Entrada_Detalhe_Novo::verificaDivergenciaRateioItem()
{
    const QStringList itens = ItensDivergenciaRateio(
        *MainTable->GetDatabase(), MainTable->FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    if (itens.isEmpty())
        return;
    ui::MessageDlg(
        u"Existem os itens ("_s + itens.join(u',') +
            u") com divergência de rateio de custo. Necessário ajustar antes de adicionar os títulos a "
            u"pagar!"_s,
        ui::mtInformation, ui::mbOK);
    rtl::Abort();
}
