// The in-process manager's own step in undoing a load list's invoicing: an
// order shipped on a purchaser's behalf whose shipment was closed (its
// shipment invoice already references the purchaser's sale invoice) keeps
// its invoicing until that closing is undone.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

namespace {

// What the load-list row says of its order's shipment on the purchaser's
// behalf: the category's demand, the load list's closing and the shipment
// invoice referencing the sale invoice.
const char16_t SqlRemessaAdquirente[] =
    u"SELECT NVL(MAX(C.EXIGIR_CHAVE_ADIQUIRENTE_ROMAN), 0) EXIGIR_CHAVE_ADIQUIRENTE_ROMAN,\n"
    u"       MAX(R.DATA_FECHAMENTO_REMESSA) DATA_FECHAMENTO_REMESSA,\n"
    u"       NVL(MAX(A.NOTA_REMESSA_REFERENCIADA), 0) NOTA_REMESSA_REFERENCIADA\n"
    u"  FROM KORDA_VEN.PEDIDO P\n"
    u"  LEFT JOIN KORDA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = "
    u"P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    u"  LEFT JOIN KORDA_VEN.NOTA_VENDA_ADQUIRENTE A ON A.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    u" WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

} // namespace

void TF_eDoc_Nativo::recusaRemessaAdquirenteFechada(db::Query& romaneio)
{
    db::Query q(nucleo().banco());
    q.SQL.SetText(QString::fromUtf16(SqlRemessaAdquirente));
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
        .SetAsFloat(romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat());
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .SetAsFloat(romaneio.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat());
    q.Open();
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("EXIGIR_CHAVE_ADIQUIRENTE_ROMAN")).AsInteger() != 1 ||
        q.FieldByName(QStringLiteral("DATA_FECHAMENTO_REMESSA")).IsNull() ||
        q.FieldByName(QStringLiteral("NOTA_REMESSA_REFERENCIADA")).AsFloat() <= 0)
        return;
    ui::MessageDlg(QStringLiteral("Atenção! Este Romaneio possui Remessa por Conta e Ordem fechada.\r"
                                  "É necessário \"desfazer o fechamento\" da Remessa por Conta e Ordem "
                                  "desse romaneio para cancelar o faturamento."),
                   ui::mtWarning, ui::mbOK);
    rtl::Abort();
}
