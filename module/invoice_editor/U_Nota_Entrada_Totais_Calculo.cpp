/*
 * Computes an incoming invoice's total, item sums and weights without any user interface. The
 * total is taken from fields of the header row passed in and written back to it, while the item
 * sums and weights are queried from the database by invoice number and returned in small structs
 * for the caller to store. The per-item weight and tare rules are separate functions of plain
 * values, which CalculaPesoNota applies row by row. Nulls count as 0 nearly everywhere; the
 * exceptions are marked where they occur.
 */
#include "module/invoice_editor/U_Nota_Entrada_Totais_Calculo.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

namespace {

double valorOuZero(const rtl::Variant& v)
{
    return v.isNull() ? 0 : v.toFloat();
}

// FieldByName comes first, so only a null value turns into 0; a missing field still fails, as
// CalculaValorTotal needs.
double campo(db::Dataset& d, const char* nome)
{
    return valorOuZero(d.FieldByName(QString::fromUtf8(nome)).Value());
}

} // namespace

double SomaValorTotal(double Frete, double TotalProdutos, double Despesas, double Ipi, double IcmsMonoRetido,
                      double SubstituicaoIcms, double Servico, double Descontos)
{
    // The sum is kept in long double and narrowed once at the end, which limits rounding error
    // where that type is wider than double. Example: freight 50, products 1000, expenses 20, IPI
    // 100, substitution 30 and discounts 25 give 1175.
    long double total = Frete;
    total += TotalProdutos;
    total += Despesas;
    total += Ipi;
    total += IcmsMonoRetido;
    total += SubstituicaoIcms;
    total += Servico;
    total -= Descontos;
    return double(total);
}

void CalculaValorTotal(db::Dataset& Nota)
{
    // Read every part before the row changes state, so a missing field
    // leaves the row as it was.
    const double total = SomaValorTotal(campo(Nota, "FRETE"), campo(Nota, "TOTAL_PRODUTOS"),
                                        campo(Nota, "DESPESAS_ACESSORIAS"), campo(Nota, "VALOR_IPI"),
                                        campo(Nota, "VICMSMONORETEN"), campo(Nota, "SUBSTITUICAO_ICMS"),
                                        campo(Nota, "VALOR_SERVICO"), campo(Nota, "DESCONTOS"));
    // Also looked up before Edit, so a missing VALOR_TOTAL fails while the row is still in its
    // former state.
    db::Field& valorTotal = Nota.FieldByName(QStringLiteral("VALOR_TOTAL"));
    if (Nota.State() != db::DataSetState::Edit && Nota.State() != db::DataSetState::Insert)
        Nota.Edit();
    valorTotal.SetAsFloat(total);
}

// The DECODE picks one ST amount per item and does not add the two: with VALOR_ICMS_ST 30 and
// withheld 12 it takes 30; with VALOR_ICMS_ST 0 or null it takes 12.
TSomaItensNota SomaItensNota(db::Database& Data_Base, double SequencialNotaEntrada)
{
    db::Query q(&Data_Base);
    // An item whose ST the supplier withheld carries it as withheld ST only
    // (an import under automatic entry taxes); it counts in the invoice's ST
    // as it counts in the item's value, or the header loses the document's ST.
    q.SQL.SetText(QStringLiteral("SELECT NVL(SUM(DECODE(NVL(I.VALOR_ICMS_ST, 0), 0, I.VALOR_ICMS_ST_RETIDO, "
                                 "I.VALOR_ICMS_ST)), 0) VALOR_ICMS_ST,\n"
                                 "       NVL(SUM(I.VALOR_FRETE), 0) VALOR_FRETE,\n"
                                 "       NVL(SUM(I.VALOR_IMPOSTO_IMPORTACAO), 0) VALOR_IMPOSTO_IMPORTACAO,\n"
                                 "       NVL(SUM(I.QBCMONORETEN), 0) QBCMONORETEN,\n"
                                 "       NVL(SUM(I.VICMSMONORETEN), 0) VICMSMONORETEN\n"
                                 "  FROM KORDA_MAT.ITEM_ENTRADA I\n"
                                 " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(SequencialNotaEntrada);
    q.Open();
    TSomaItensNota s;
    // An aggregate without GROUP BY returns one row even for an invoice without items, so no Eof
    // test is needed and the sums are then 0. Fields are read by position: reordering the SELECT
    // means changing these indexes.
    s.valor_icms_st = q.Fields(0).AsFloat();
    s.valor_frete = q.Fields(1).AsFloat();
    s.valor_imposto_importacao = q.Fields(2).AsFloat();
    s.QBCMONORETEN = q.Fields(3).AsFloat();
    s.VICMSMONORETEN = q.Fields(4).AsFloat();
    return s;
}

double PesoLiquidoItem(const QString& Unidade, const rtl::Variant& ApuracaoQuantidadeExpedida,
                       const rtl::Variant& QuantidadeCaixa, const rtl::Variant& Quantidade,
                       const rtl::Variant& PesoLiquidoProduto)
{
    // Exact comparison: "kg" or "KG" with a trailing blank goes on to the rules below.
    if (Unidade == u"KG")
        return valorOuZero(Quantidade);
    // A null flag is not taken as 0 and falls through to the plain quantity. With flag 0, 10
    // boxes, quantity 120 and product weight 2.5, the result is 25; with null boxes it is 300;
    // with 0 boxes it is 0, because only null falls back to the quantity.
    if (!ApuracaoQuantidadeExpedida.isNull() && ApuracaoQuantidadeExpedida.toFloat() == 0) {
        const double quantidade =
            QuantidadeCaixa.isNull() ? valorOuZero(Quantidade) : QuantidadeCaixa.toFloat();
        return quantidade * valorOuZero(PesoLiquidoProduto);
    }
    return valorOuZero(Quantidade);
}

double TaraItem(const rtl::Variant& QuantidadeEmbalagem, const rtl::Variant& EmbalagemIndividual,
                const rtl::Variant& PesoEmbalagem, const rtl::Variant& EmbalagemColetiva)
{
    // Null counts as 1 here, not 0, so the individual packaging still weighs once. With null,
    // individual 0.2, packaging 0.5 and collective 1 the tare is 1.7; with 12 instead of null it
    // is 3.9. The item's own quantity plays no part.
    const double quantidade = QuantidadeEmbalagem.isNull() ? 1 : QuantidadeEmbalagem.toFloat();
    return quantidade * valorOuZero(EmbalagemIndividual) + valorOuZero(PesoEmbalagem) +
           valorOuZero(EmbalagemColetiva);
}

TPesoNota CalculaPesoNota(db::Database& Data_Base, double SequencialNotaEntrada)
{
    // An item without a product row drops out of both weights. The outer join keeps products
    // without packaging; their E.PESO is null and adds 0 to the tare.
    db::Query q(&Data_Base);
    q.SQL.SetText(
        QStringLiteral("SELECT I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, I.QUANTIDADE_CAIXA,\n"
                       "       P.APURACAO_QUANTIDADE_EXPEDIDA, P.PESO_LIQUIDO, P.QUANTIDADE_EMBALAGEM,\n"
                       "       P.EMBALAGEM_INDIVIDUAL, P.EMBALAGEM_COLETIVA, E.PESO\n"
                       "  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_VEN.PRODUTO P, KORDA_VEN.EMBALAGEM E\n"
                       " WHERE P.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                       "   AND E.ID_EMBALAGEM(+) = P.ID_EMBALAGEM\n"
                       "   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(SequencialNotaEntrada);
    q.Open();
    long double liquido = 0, bruto = 0;
    for (; !q.Eof(); q.Next()) {
        const double peso = PesoLiquidoItem(q.Fields(0).AsString(), q.Fields(3).Value(), q.Fields(2).Value(),
                                            q.Fields(1).Value(), q.Fields(4).Value());
        liquido += peso;
        // Field 8 is passed before field 7 because TaraItem takes the packaging weight before
        // EMBALAGEM_COLETIVA, while the SELECT lists them the other way round.
        bruto += peso +
                 TaraItem(q.Fields(5).Value(), q.Fields(6).Value(), q.Fields(8).Value(), q.Fields(7).Value());
    }
    // An invoice without matching items gives 0 for both.
    return {double(liquido), double(bruto)};
}
