// The industrial work orders an item's cost rows may name: those of the
// purchase requests behind the invoice's delivered purchase orders.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"

using namespace Qt::StringLiterals;

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreVerificaOrdemServicoIndustrial(double Ordem)
{
    db::Query& q = Q_VerificaOrdemServicoIndustrial;
    q.Close();
    if (!q.GetDatabase()) {
        q.Name = u"Q_VerificaOrdemServicoIndustrial"_s;
        q.SetDatabase(&DataModule_Library->Database1);
        q.SQL.SetText(u"SELECT DISTINCT S.SEQUENCIAL_ORDEM_SERVICO\n"
                      u"  FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE OE\n"
                      u"  JOIN KORDA_MAT.ORDEM_COMPRA O ON O.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA\n"
                      u"  JOIN KORDA_MAT.PROCESSO_COMPRA P\n"
                      u"    ON P.ANO_PROCESSO = O.ANO_PROCESSO AND P.NUMERO_PROCESSO = O.NUMERO_PROCESSO\n"
                      u"  JOIN KORDA_MAT.SOLICITACAO_COMPRA S\n"
                      u"    ON S.ANO_PROCESSO = P.ANO_PROCESSO AND S.NUMERO_PROCESSO = P.NUMERO_PROCESSO\n"
                      u" WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                      u"   AND S.SEQUENCIAL_ORDEM_SERVICO IS NOT NULL\n"
                      u"   AND (:ORDEM_SERVICO = 0 OR S.SEQUENCIAL_ORDEM_SERVICO = :ORDEM_SERVICO)\n"
                      u" ORDER BY S.SEQUENCIAL_ORDEM_SERVICO"_s);
    }
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    q.ParamByName(u"ORDEM_SERVICO"_s).SetAsFloat(Ordem);
    q.Open();
}
