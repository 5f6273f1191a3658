#include "module/invoice_items/U_DesoneracaoItem.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "platform/db/Query.h"

#include <memory>

namespace {

double FormulaBase(const TDesoneracaoEntrada& e)
{
    return e.Aliquota / 100 * e.Base;
}

// The gross-up by the relief rate has no value at a rate of 100 % or more:
// nothing is relieved then, rather than an infinite value.
double FormulaValor(const TDesoneracaoEntrada& e)
{
    const double fator = 1 - e.Aliquota / 100;
    return fator <= 0 ? 0 : e.Mercadoria / fator * (e.Aliquota / 100);
}

double FormulaReduzida(const TDesoneracaoEntrada& e)
{
    const double fator = 1 - e.Aliquota / 100;
    if (fator <= 0)
        return 0;
    return (1 - e.Aliquota / 100 * (1 - e.Reducao / 100)) * e.Mercadoria / fator - e.Mercadoria;
}

void Define(TDesoneracaoItem& item, double valor)
{
    item.Valor = valor;
    if (item.Valor > 0)
        item.Motivo = rtl::Variant(9);
}

void DefineComCodigo(const TDesoneracaoEntrada& e, TDesoneracaoItem& item, double valor)
{
    Define(item, valor);
    if (item.Valor > 0)
        item.CodigoAjuste = e.CodigoAjuste.isEmpty() ? rtl::Null : rtl::Variant(e.CodigoAjuste);
}

void Limpa(TDesoneracaoItem& item)
{
    if (item.Valor <= 0)
        return;
    item.Valor = 0;
    item.Motivo = rtl::Null;
    item.CodigoAjuste = rtl::Null;
}

void DiferimentoOuReducao(const TDesoneracaoEntrada& e, TDesoneracaoItem& item)
{
    if (e.Diferimento != 0 || e.TipoReducao < 1) {
        if (e.Aliquota <= 0 || e.Diferimento != 1)
            Limpa(item);
        else
            DefineComCodigo(e, item, FormulaValor(e));
        return;
    }
    if (e.Aliquota <= 0 || e.Reducao <= 0)
        Limpa(item);
    else
        DefineComCodigo(e, item, FormulaReduzida(e));
}

void MetodoM(const TDesoneracaoEntrada& e, TDesoneracaoItem& item)
{
    if (!e.Beneficio) {
        Limpa(item);
        return;
    }
    if (e.TipoTributacao == 1 && e.Resolucao != 0)
        DiferimentoOuReducao(e, item);
    else if (e.TipoTributacao != 1 && e.Resolucao != 0)
        DefineComCodigo(e, item, FormulaValor(e));
    else
        Define(item, FormulaBase(e));
}

void MetodoE(const TDesoneracaoEntrada& e, TDesoneracaoItem& item)
{
    if (!e.Beneficio) {
        Limpa(item);
        return;
    }
    if (e.Resolucao != 1)
        return;
    if (e.TipoTributacao == 1)
        DiferimentoOuReducao(e, item);
    else
        DefineComCodigo(e, item, FormulaValor(e));
}

} // namespace

int PossuiBeneficioIcms(const QString& SituacaoTributaria, double Empresa)
{
    auto q = Consulta(QStringLiteral("select 1 from KORDA_FIS.EMPRESA_BENEFICIO_ICMS\n"
                                     " where codigo_empresa = :codigo_empresa\n"
                                     "   and codigo_situacao_tributaria = :codigo_situacao_tributaria"));
    q->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(Empresa);
    q->ParamByName(QStringLiteral("codigo_situacao_tributaria")).SetAsString(SituacaoTributaria);
    q->Open();
    return q->IsEmpty() ? 0 : 1;
}

QString BuscaCodigoAjusteDesonerado(const QString& Uf, double SequencialCategoriaEntrada)
{
    auto q = Consulta(QStringLiteral("select codigo_ajuste from KORDA_MAT.CATEGORIA_AJUSTES_EFD\n"
                                     " where uf = :uf and finalidade = 'ID'\n"
                                     "   and sequencial_categoria_entrada = :sequencial_categoria_entrada"));
    q->ParamByName(QStringLiteral("uf")).SetAsString(Uf);
    q->ParamByName(QStringLiteral("sequencial_categoria_entrada")).SetAsFloat(SequencialCategoriaEntrada);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

int ExigeBeneficioFiscalIcms(double Empresa)
{
    auto q = Consulta(QStringLiteral("select nvl(exige_beneficio_fiscal_icms, 0) from KORDA_FIS.EMPRESA\n"
                                     " where codigo_empresa = :codigo_empresa"));
    q->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(Empresa);
    q->Open();
    return q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
}

void CalculaDesoneracao(const TDesoneracaoEntrada& e, TDesoneracaoItem& item)
{
    const QString& m = e.Metodo;
    const bool conhecido =
        m == u"METODO_M" || m == u"METODO_E" || m == u"METODO_H" || m == u"METODO_O" || m == u"METODO_P";
    if (!conhecido)
        return;
    if ((m == u"METODO_M" || m == u"METODO_H") && (e.Suframa || e.OrgaoPublico)) {
        item.Valor = FormulaBase(e);
        if (item.Valor > 0)
            item.Motivo = rtl::Variant(e.OrgaoPublico && e.SuframaVazio ? 8 : 7);
        return;
    }
    if (m == u"METODO_M")
        MetodoM(e, item);
    else if (m == u"METODO_E" || m == u"METODO_H")
        MetodoE(e, item);
    else if (e.SuframaVazio)
        MetodoE(e, item);
}
