/*
 * Spreads an invoice's header discount and accessory expenses over its items and recalculates
 * their ICMS. RateiaDescontoDespesaNota starts or joins a transaction and runs Rateio, which walks
 * the items, passes each one to CalculaIcmsItem, stores the outcome and hands the old and new
 * shares to a database procedure. AjustaDiferencaRateioNota has to follow that loop, since it
 * compares the header with the sums of the shares just stored. It puts the rest on one item, evens
 * that item's cost rows and, with a discount, rewrites the unit costs. The steps pass their
 * results through the tables, so they must share one connection and one transaction.
 */
#include "module/invoice_editor/U_Nota_Entrada_Rateio.h"

#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

// Amounts are compared at the cent.
bool diferente(double a, double b)
{
    // The half-cent limit absorbs the binary noise of summed doubles: 10.00 and 10.004 count as
    // equal, 10.00 and 10.01 as different.
    return std::fabs(a - b) >= 0.005;
}

double f(const db::Dataset& d, const char16_t* nome)
{
    return d.FieldByName(QString::fromUtf16(nome)).AsFloat();
}

// The work of the spreading inside the caller's unit of work.
class Rateio {
public:
    // v is kept by reference, so the caller's values must outlive this object. The three
    // statements get their text once here, and the item loop only changes their parameters.
    Rateio(db::Database& banco, const TValoresRateio& v)
        : m_banco(banco)
        , m_v(v)
        , m_itens(&banco)
        , Q_Atualiza_Item(&banco)
        , m_distribuicao(&banco)
    {
        m_itens.SQL.SetText(
            u"SELECT SEQUENCIAL_ITEM_ENTRADA, VALOR_MERCADORIA, VALOR_FRETE, VALOR_IPI, ICMS, REDUCAO_ICMS,\n"
            u"       BASE_CALCULO_ICMS, DESTACA_IPI_BASE_CALCULO_ICMS, NAO_CONSIDERA_DESCONTO,\n"
            u"       DESCONTO_NOTA, DESPESAS_ACESSORIAS,\n"
            u"       (SELECT ST.CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA ST\n"
            u"         WHERE ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA) "
            u"CODIGO_TIPO_TRIBUTACAO\n"
            u"  FROM KORDA_MAT.ITEM_ENTRADA I\n"
            u" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
            u" ORDER BY SEQUENCIAL_ITEM_ENTRADA"_s);
        // ACRESCIMO_NOTA and DESPESAS_ACESSORIAS receive the same parameter. PoeResiduo sums the
        // first and adds the rest to both, so a change to one here must be made to the other too.
        Q_Atualiza_Item.SQL.SetText(
            u"UPDATE KORDA_MAT.ITEM_ENTRADA\n"
            u"   SET DESPESAS_ACESSORIAS = :DESPESAS_ACESSORIAS, ACRESCIMO_NOTA = :DESPESAS_ACESSORIAS,\n"
            u"       ICMS = :ICMS, REDUCAO_ICMS = :REDUCAO_ICMS, BASE_CALCULO_ICMS = :BASE_CALCULO_ICMS,\n"
            u"       VALOR_ICMS_NFE = :VALOR_ICMS_NFE, TRIBUTACAO_ALTERADA_MANUAL = "
            u":TRIBUTACAO_ALTERADA_MANUAL,\n"
            u"       DESCONTO_NOTA = :DESCONTO_NOTA, LIBERADO_VALOR_ICMS_NFE = 0, LIBERADO_VALOR_IPI_NFE = "
            u"0,\n"
            u"       LIBERADO_VALOR_PIS_NFE = 0, LIBERADO_VALOR_COFINS_NFE = 0, LIBERADO_VALOR_ISS = 0\n"
            u" WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"_s);
        m_distribuicao.SQL.SetText(
            u"BEGIN\n"
            u"  KORDA_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(:SEQUENCIAL_ITEM_ENTRADA,\n"
            u"    :OLD_DESCONTO_NOTA, :OLD_DESPESAS_ACESSORIAS, :NEW_DESCONTO_NOTA, "
            u":NEW_DESPESAS_ACESSORIAS);\n"
            u"END;"_s);
        m_contexto = ContextoIcmsItemBanco();
        // The country is queried once and captured by value, so a call to CodigoPaisEmpresa during
        // the item loop costs no further query.
        const int pais = ValorSQL(banco, u"SELECT CODIGO_PAIS_EMPRESA FROM KORDA.CONFIG_KORDA"_s).toInt();
        m_contexto.CodigoPaisEmpresa = [pais] { return pais; };
    }

    void Executa()
    {
        // The header discount is spread only when no item has one of its own.
        const double descontoItens =
            ValorSQL(m_banco,
                     u"SELECT NVL(SUM(VALOR_DESCONTO_ITEM), 0) FROM KORDA_MAT.ITEM_ENTRADA\n"
                     u" WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"_s,
                     {{u"NOTA"_s, Variant(m_v.Nota)}})
                .toFloat();
        // With a header discount of 50.00, item discounts that add up to 12.00 give d = 0, and
        // item discounts that add up to 0 give d = 50.00. The expenses are spread in both cases.
        const double d = descontoItens == 0 ? m_v.Descontos : 0;
        m_itens.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(m_v.Nota);
        m_itens.Open();
        for (m_itens.First(); !m_itens.Eof(); m_itens.Next())
            Item(d);
        m_itens.Close();
        // The loop must be finished first: the sums taken there are read back from ITEM_ENTRADA
        // and would otherwise miss shares not yet written.
        AjustaDiferencaRateioNota(m_banco, m_v.Descontos, m_v.DespesasAcessorias, m_v.Nota, m_v);
    }

private:
    void Item(double d)
    {
        const db::Query& i = m_itens;
        // The rate, reduction and base start from the item's stored values, while the two shares
        // and the ICMS value start from 0. CalculaIcmsItem changes them through its parameters,
        // and what they hold afterwards is what gets stored.
        double aliquota = f(i, u"ICMS");
        double reducao = f(i, u"REDUCAO_ICMS");
        double base = f(i, u"BASE_CALCULO_ICMS");
        double desconto = 0, despesas = 0, icms = 0;
        // IPI reaches the calculation only for items whose flag puts it in the ICMS base; for the
        // others it is passed as 0.
        const double ipi =
            i.FieldByName(u"DESTACA_IPI_BASE_CALCULO_ICMS"_s).AsInteger() == 1 ? f(i, u"VALOR_IPI") : 0;
        const double item = f(i, u"SEQUENCIAL_ITEM_ENTRADA");
        // The total passed beside the item's VALOR_MERCADORIA is products plus services, the same
        // sum of header fields that PoeResiduo later checks the items against.
        CalculaIcmsItem(aliquota, reducao, base, d, f(i, u"VALOR_MERCADORIA"),
                        m_v.TotalProdutos + m_v.ValorServico, m_v.DespesasAcessorias, f(i, u"VALOR_FRETE"),
                        ipi, f(i, u"CODIGO_TIPO_TRIBUTACAO"), 0, desconto, despesas, icms, 1, 1, m_v.Nota,
                        item, f(i, u"NAO_CONSIDERA_DESCONTO"), 0, 0, 0, 0, 0, m_contexto);
        const auto p = [this](const char16_t* nome, double valor) {
            Q_Atualiza_Item.ParamByName(QString::fromUtf16(nome)).SetAsFloat(valor);
        };
        p(u"DESPESAS_ACESSORIAS", despesas);
        p(u"ICMS", aliquota);
        p(u"REDUCAO_ICMS", reducao);
        p(u"BASE_CALCULO_ICMS", base);
        p(u"VALOR_ICMS_NFE", icms);
        p(u"TRIBUTACAO_ALTERADA_MANUAL", 0);
        p(u"DESCONTO_NOTA", desconto);
        p(u"SEQUENCIAL_ITEM_ENTRADA", item);
        Q_Atualiza_Item.ExecSQL();

        const auto q = [this](const char16_t* nome, double valor) {
            m_distribuicao.ParamByName(QString::fromUtf16(nome)).SetAsFloat(valor);
        };
        // The current row was fetched before the UPDATE above, so its DESCONTO_NOTA and
        // DESPESAS_ACESSORIAS are still the previous shares. Reading them again from the table at
        // this point would give the new ones and hide the change from the procedure.
        q(u"SEQUENCIAL_ITEM_ENTRADA", item);
        q(u"OLD_DESCONTO_NOTA", f(i, u"DESCONTO_NOTA"));
        q(u"OLD_DESPESAS_ACESSORIAS", f(i, u"DESPESAS_ACESSORIAS"));
        q(u"NEW_DESCONTO_NOTA", desconto);
        q(u"NEW_DESPESAS_ACESSORIAS", despesas);
        m_distribuicao.ExecSQL();
    }

    db::Database& m_banco;
    const TValoresRateio& m_v;
    db::Query m_itens;
    db::Query Q_Atualiza_Item;
    db::Query m_distribuicao;
    TContextoIcmsItem m_contexto;
};

// Step 1: the rest goes to the item with the greatest value when the items
// add up to the header's products and services; the item's key, or 0.
double PoeResiduo(db::Database& banco, double desconto, double despesas, double nota)
{
    // The window sums repeat the invoice totals on each row, so the first row alone gives both the
    // item with the greatest value and the totals. Items of equal value are ordered by key, which
    // makes the choice repeatable.
    db::Query q(&banco);
    q.SQL.SetText(u"SELECT I.SEQUENCIAL_ITEM_ENTRADA,\n"
                  u"       SUM(NVL(I.ACRESCIMO_NOTA, 0)) OVER () SOMA_ACRESCIMO,\n"
                  u"       SUM(NVL(I.DESCONTO_NOTA, 0)) OVER () SOMA_DESCONTO,\n"
                  u"       SUM(NVL(I.VALOR_TOTAL, 0)) OVER () SOMA_TOTAL,\n"
                  u"       NVL(N.TOTAL_PRODUTOS, 0) + NVL(N.VALOR_SERVICO, 0) TOTAL_NOTA\n"
                  u"  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.ITEM_ENTRADA I\n"
                  u" WHERE N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
                  u"   AND N.SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
                  u" ORDER BY NVL(I.VALOR_TOTAL, 0) DESC, I.SEQUENCIAL_ITEM_ENTRADA"_s);
    q.ParamByName(u"NOTA"_s).SetAsFloat(nota);
    q.Open();
    // Returns 0 when the invoice has no items, when the items' total differs from the stored
    // header by a cent or more, or when there is neither a discount nor an expense to place.
    if (q.IsEmpty() || diferente(f(q, u"SOMA_TOTAL"), f(q, u"TOTAL_NOTA")) || !(desconto > 0 || despesas > 0))
        return 0;
    const double item = f(q, u"SEQUENCIAL_ITEM_ENTRADA");
    // A discount of 100.00 stored as three shares of 33.33 sums to 99.99, so 0.01 is added to the
    // chosen item; shares summing to 100.02 give -0.02, which is taken from it. Rounding to cents
    // also keeps binary noise from passing the test against 0.
    const double difDesconto = rtl::RoundTiesToEven(desconto - f(q, u"SOMA_DESCONTO"), 2);
    const double difDespesas = rtl::RoundTiesToEven(despesas - f(q, u"SOMA_ACRESCIMO"), 2);
    if (difDesconto != 0 || difDespesas != 0) {
        db::Params p;
        p.CreateParam(u"DESCONTO"_s).SetAsFloat(difDesconto);
        p.CreateParam(u"DESPESAS"_s).SetAsFloat(difDespesas);
        p.CreateParam(u"ITEM"_s).SetAsFloat(item);
        banco.Execute(u"UPDATE KORDA_MAT.ITEM_ENTRADA\n"
                      u"   SET DESCONTO_NOTA = NVL(DESCONTO_NOTA, 0) + :DESCONTO,\n"
                      u"       ACRESCIMO_NOTA = NVL(ACRESCIMO_NOTA, 0) + :DESPESAS,\n"
                      u"       DESPESAS_ACESSORIAS = NVL(DESPESAS_ACESSORIAS, 0) + :DESPESAS\n"
                      u" WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"_s,
                      p);
    }
    // The key is returned even when there was no rest to place, so the caller still evens this
    // item's cost rows.
    return item;
}

// Step 2: the item's last cost row takes what its rows miss of its net value.
void AcertaCusto(db::Database& banco, double item)
{
    // The cost rows are matched by invoice, material and warehouse code. For a total of 100.00,
    // expenses of 5.00, a discount of 3.00 and no retained ICMS ST, the net value is 102.00; cost
    // rows of 60.00 and 41.99 leave 0.01, which goes to the row with the highest ID.
    db::Query q(&banco);
    q.SQL.SetText(u"SELECT (NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) - NVL(I.DESCONTO_NOTA, 0)\n"
                  u"        + NVL(I.VALOR_ICMS_ST_RETIDO, 0)) - SUM(NVL(O.VALOR, 0)) DIFERENCA,\n"
                  u"       MAX(O.ID_OBJETO_CUSTO_ITEM_ENTRADA) ID_OBJETO_CUSTO_ITEM_ENTRADA\n"
                  u"  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
                  u" WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM\n"
                  u"   AND O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
                  u"   AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                  u"   AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
                  u" GROUP BY I.VALOR_TOTAL, I.DESPESAS_ACESSORIAS, I.DESCONTO_NOTA, I.VALOR_ICMS_ST_RETIDO\n"
                  u"HAVING NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) - NVL(I.DESCONTO_NOTA, 0)\n"
                  u"       <> SUM(NVL(O.VALOR, 0))"_s);
    q.ParamByName(u"ITEM"_s).SetAsFloat(item);
    q.Open();
    // No row comes back when the item has no cost rows or when they already match, and then
    // nothing is changed.
    if (q.IsEmpty())
        return;
    const double diferenca = rtl::RoundTiesToEven(f(q, u"DIFERENCA"), 2);
    if (diferenca == 0)
        return;
    db::Params p;
    p.CreateParam(u"DIFERENCA"_s).SetAsFloat(diferenca);
    p.CreateParam(u"ID"_s).SetValue(q.FieldByName(u"ID_OBJETO_CUSTO_ITEM_ENTRADA"_s).Value());
    banco.Execute(u"UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = VALOR + :DIFERENCA\n"
                  u" WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID"_s,
                  p);
}

// Step 3: each item's unit cost net of the header discount.
void AtualizaValorUnitario(db::Database& banco, const TValoresRateio& v)
{
    db::Query Q_ItemNota(&banco);
    // A null or zero QUANTIDADE_UND is replaced by 1, which avoids a division by zero: a
    // calculated value of 50.00 then stays 50.00.
    Q_ItemNota.SQL.SetText(
        u"SELECT I.SEQUENCIAL_ITEM_ENTRADA,\n"
        u"       KORDA_MAT.CALCULA_VALOR_UNITARIO(I.SEQUENCIAL_NOTA_ENTRADA, I.CODIGO_MATERIAL, "
        u":DESCONTO_NOTA,\n"
        u"                                        :TOTAL_PRODUTOS)\n"
        u"       / DECODE(NVL(I.QUANTIDADE_UND, 0), 0, 1, I.QUANTIDADE_UND) VALOR_UNITARIO_CORRIGIDO\n"
        u"  FROM KORDA_MAT.ITEM_ENTRADA I\n"
        u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA"_s);
    Q_ItemNota.ParamByName(u"DESCONTO_NOTA"_s).SetAsFloat(v.Descontos);
    Q_ItemNota.ParamByName(u"TOTAL_PRODUTOS"_s).SetAsFloat(v.TotalProdutos);
    Q_ItemNota.ParamByName(u"NOTA"_s).SetAsFloat(v.Nota);
    Q_ItemNota.Open();
    db::Query atualiza(&banco);
    atualiza.SQL.SetText(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = :VALOR_UNITARIO\n"
                         u" WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"_s);
    for (Q_ItemNota.First(); !Q_ItemNota.Eof(); Q_ItemNota.Next()) {
        atualiza.ParamByName(u"VALOR_UNITARIO"_s)
            .SetValue(Q_ItemNota.FieldByName(u"VALOR_UNITARIO_CORRIGIDO"_s).Value());
        atualiza.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s)
            .SetValue(Q_ItemNota.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).Value());
        atualiza.ExecSQL();
    }
}

} // namespace

void AjustaDiferencaRateioNota(db::Database& banco, double desconto, double despesas, double nota,
                               const TValoresRateio& v)
{
    // AcertaCusto has to come second, because the net value it compares includes the rest
    // PoeResiduo has just added. A key of 0 means no item was chosen.
    if (const double item = PoeResiduo(banco, desconto, despesas, nota); item != 0)
        AcertaCusto(banco, item);
    // This depends only on the header discount in v, so the unit costs are updated even when
    // PoeResiduo chose no item.
    if (v.Descontos > 0)
        AtualizaValorUnitario(banco, v);
}

void RateiaDescontoDespesaNota(db::Database& banco, const TValoresRateio& v)
{
    // Only a transaction opened here is committed or rolled back here. When the caller already has
    // one open, the changes stay pending until the caller ends it.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        Rateio(banco, v).Executa();
        if (propria)
            banco.Commit();
    } catch (...) {
        // InTransaction is asked again because the failure may have come after the transaction had
        // already ended, for instance from Commit itself.
        if (propria && banco.InTransaction())
            banco.Rollback();
        // The error is passed on in both cases, so a caller with its own transaction learns that
        // it has to undo the work.
        throw;
    }
}
