// The taxes of one item written by the mapping form's save: whether each
// tax is credited, and its rates, bases and values, by the company's
// situation code.

#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_DePara_Auxiliares.h"
#include "platform/db/Query.h"
#include "platform/rtl/Rounding.h"

namespace {

// The item's ICMS situation: its kind of taxation (1 when the code is
// unknown), whether it is exempt and whether it is a substitution.
struct SituacaoIcms {
    int tipo = 1;
    bool isento = false;
    bool substituicao = false;
};

SituacaoIcms LeSituacaoIcms(const QString& codigo)
{
    const auto st =
        AbreSQL(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA\n"
                               "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = "
                               ":CODIGO"),
                {{"CODIGO", codigo}});
    SituacaoIcms s;
    if (!st->IsEmpty()) {
        s.tipo = st->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger();
        s.isento = s.tipo != 1;
        s.substituicao = st->FieldByName(QStringLiteral("SUBSTITUICAO_TRIBUTARIA")).AsInteger() == 1;
    }
    return s;
}

} // namespace

double TDeParaMotor::BaseCalculada()
{
    const auto g = [this](const char* n) {
        return RxMemoryDataAux.FieldByName(QString::fromUtf8(n)).AsFloat();
    };
    return rtl::RoundTiesToEven(g("ProdutoValor"), 2) - rtl::RoundTiesToEven(g("DescontoItem"), 2) +
           rtl::RoundTiesToEven(g("DespesasAcessorias"), 2) + rtl::RoundTiesToEven(g("ValorFrete"), 2);
}

// PIS/COFINS are credited when the situation taxes them at a rate (or is
// unknown); a situation without credit has no rates.
bool TDeParaMotor::LigaCreditoPisCofins(db::Params& p, double& aliqPis, double& aliqCofins)
{
    const auto g = [this](const char* n) -> db::Field& {
        return RxMemoryDataAux.FieldByName(QString::fromUtf8(n));
    };
    const auto pc = AbreSQL(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO\n"
                                           "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                                           " WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO"),
                            {{"CODIGO", g("CofinsPara").AsString().trimmed()}});
    const bool pcTributado =
        pc->IsEmpty() || (pc->FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger() == 1 &&
                          pc->FieldByName(QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO")).AsInteger() != 1);
    aliqPis = pcTributado ? g("AliquotaPis").AsFloat() : 0;
    aliqCofins = pcTributado ? g("AliquotaCofins").AsFloat() : 0;
    Liga(p, "ALIQUOTA_PIS", aliqPis);
    Liga(p, "ALIQUOTA_PERCENTUAL_PIS", aliqPis);
    Liga(p, "ALIQUOTA_COFINS", aliqCofins);
    Liga(p, "ALIQUOTA_PERCENTUAL_COFINS", aliqCofins);
    Liga(p, "CREDITA_PIS", pcTributado ? 1 : 0);
    Liga(p, "CREDITA_COFINS", pcTributado ? 1 : 0);
    return pcTributado;
}

void TDeParaMotor::RegrasImpostoItem(db::Params& p)
{
    db::MemDataset& a = RxMemoryDataAux;
    const auto g = [&a](const char* n) -> db::Field& { return a.FieldByName(QString::fromUtf8(n)); };
    const bool cte = EhCTe();
    const double totalNota = ValorDocumento(ValorTotal);
    if (a.State() != db::DataSetState::Edit)
        a.Edit();

    // ICMS situation, read first: the automatic computation needs its kind.
    const SituacaoIcms st = LeSituacaoIcms(Preenche3(g("IcmsPara").AsString()));
    const bool icmsIsento = st.isento;
    const bool substituicao = st.substituicao;

    // Automatic entry taxes: the item's ICMS base and value are worked out
    // from the item being written.
    if (vImpostoEntradaAutomatico) {
        double aliquota = g("AliquotaIcms").AsFloat(), reducao = g("ReducaoIcms").AsFloat(), base = 0;
        double descontoNota = 0, despesas = g("DespesasAcessorias").AsFloat(), valorIcms = 0;
        const double desconto = g("DescontoItem").AsFloat();
        const double valor = g("ProdutoValor").AsFloat();
        ::CalculaIcmsItem(
            aliquota, reducao, base, 0, valor - desconto, valor, despesas, g("ValorFrete").AsFloat(),
            g("ValorIPI").AsFloat(), double(st.tipo), 0, descontoNota, despesas, valorIcms, 1, 1, NotaGravada,
            p.FindParam(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))->AsFloat(), 0, 0, 0, desconto, 0, 0);
        g("BaseCalculoIcms").SetAsFloat(base);
        g("ValorIcms").SetAsFloat(valorIcms);
    }

    // IPI.
    const rtl::Variant tipoIpi = PrimeiroValor(
        QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE "
                       "CODIGO_SITUACAO_IPI = :CODIGO"),
        {{"CODIGO", CodigoIpi(g("IpiPara").AsString())}});
    double baseIpi = 0, aliquotaIpi = 0;
    const bool ipiTributado = tipoIpi.isNull() || tipoIpi.toInt() == 1;
    if (ipiTributado) {
        aliquotaIpi = g("AliquotaIPI").AsFloat();
        if (cte) {
            baseIpi = totalNota;
        } else {
            if (g("BaseCalculoIPI").AsFloat() == 0)
                g("BaseCalculoIPI").SetAsFloat(BaseCalculada());
            baseIpi = g("BaseCalculoIPI").AsFloat();
        }
    }
    Liga(p, "ALIQUOTA_IPI_NFE", aliquotaIpi);
    Liga(p, "BASE_CALCULO_IPI", baseIpi);
    const bool porSituacao = m_regras.CreditoPorSituacao;
    Liga(p, "CREDITA_IPI", porSituacao ? (ipiTributado ? 1 : 0) : V_Categoria_CreditaIPI);
    Liga(p, "IPI", g("AliquotaIPI").AsFloat());
    // Each computed tax is kept in cents per item, as the document's own
    // arithmetic does: the invoice's sums then match its totals.
    if (aliquotaIpi > 0)
        g("ValorIPI").SetAsFloat(ImpostoEmCentavos(baseIpi, aliquotaIpi));
    // The item's IPI and its total carry the tax the rate gives: under
    // automatic entry taxes the mapping row holds no value of its own, and an
    // item stored with IPI 0 beside its IPI of 25 would lose it from its total
    // and cost.
    Liga(p, "VALOR_IPI", g("ValorIPI").AsFloat());
    Liga(p, "VALOR_IPI_NFE", g("ValorIPI").AsFloat());

    // ICMS.
    Liga(p, "ICMS", icmsIsento ? 0.0 : g("AliquotaIcms").AsFloat());
    Liga(p, "ALIQUOTA_ICMS_NFE", icmsIsento ? 0.0 : g("AliquotaIcms").AsFloat());
    Liga(p, "VALOR_ICMS_NFE", icmsIsento ? 0.0 : g("ValorIcms").AsFloat());
    Liga(p, "CREDITA_ICMS", porSituacao ? (icmsIsento ? 0 : 1) : V_Categoria_CreditaICMS);
    Liga(p, "CREDITA_ICMS_ST", substituicao ? 1 : 0);
    if (!cte && g("BaseCalculoIcms").AsFloat() == 0)
        g("BaseCalculoIcms").SetAsFloat(BaseCalculada());
    // A CT-e's base is the one it states (reduced under ICMS20); only a
    // CT-e that states none takes the service value.
    const double baseIcms = g("BaseCalculoIcms").AsFloat();
    Liga(p, "BASE_CALCULO_ICMS", cte && (baseIcms == 0 || porSituacao) ? totalNota : baseIcms);

    // PIS/COFINS.
    double aliqPis = 0, aliqCofins = 0;
    const bool pcTributado = LigaCreditoPisCofins(p, aliqPis, aliqCofins);
    if (!cte) {
        if (g("BaseCalculoPIS").AsFloat() == 0)
            g("BaseCalculoPIS").SetAsFloat(BaseCalculada());
        if (g("BaseCalculoCofins").AsFloat() == 0)
            g("BaseCalculoCofins").SetAsFloat(BaseCalculada());
    }
    const double basePis = g("BaseCalculoPIS").AsFloat();
    const double baseCofins = g("BaseCalculoCofins").AsFloat();
    Liga(p, "BASE_CALCULO_PIS", basePis);
    Liga(p, "BASE_CALCULO_COFINS", baseCofins);
    if (aliqPis > 0)
        g("ValorPIS").SetAsFloat(ImpostoEmCentavos(basePis, aliqPis));
    if (aliqCofins > 0)
        g("ValorCofins").SetAsFloat(ImpostoEmCentavos(baseCofins, aliqCofins));
    Liga(p, "VALOR_PIS_NFE", pcTributado ? g("ValorPIS").AsFloat() : 0.0);
    Liga(p, "VALOR_COFINS_NFE", pcTributado ? g("ValorCofins").AsFloat() : 0.0);
    a.Post();

    if (ipiTributado || !icmsIsento || substituicao || pcTributado)
        geraCustoMedio = true;
}

// The first generation writes the taxes the document states: an IPI that is
// not credited is part of the item's cost (its value in VALOR_IPI), no
// value is worked out again from rate and base, and every base left at 0 is
// the line's computed base, else its value less discount.
void TDeParaMotor::RegrasImpostoItemComoDocumento(db::Params& p)
{
    db::MemDataset& a = RxMemoryDataAux;
    const auto g = [&a](const char* n) -> db::Field& { return a.FieldByName(QString::fromUtf8(n)); };
    if (a.State() != db::DataSetState::Edit)
        a.Edit();
    const auto baseOuCalculada = [&](const char* campo) {
        if (g(campo).AsFloat() == 0)
            g(campo).SetAsFloat(BaseCalculada());
        return g(campo).AsFloat();
    };
    const double liquido = g("ProdutoValor").AsFloat() - g("DescontoItem").AsFloat();
    const auto ouLiquido = [liquido](double base) { return base == 0 ? liquido : base; };

    // IPI.
    const rtl::Variant tipoIpi = PrimeiroValor(
        QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE "
                       "CODIGO_SITUACAO_IPI = :CODIGO"),
        {{"CODIGO", CodigoIpi(g("IpiPara").AsString())}});
    const double valorIpi = g("ValorIPI").AsFloat();
    if (!tipoIpi.isNull() && tipoIpi.toInt() != 1) {
        Liga(p, "VALOR_IPI", valorIpi);
        Liga(p, "CREDITA_IPI", 0);
        Liga(p, "ALIQUOTA_IPI_NFE", 0.0);
        Liga(p, "BASE_CALCULO_IPI", liquido);
    } else {
        Liga(p, "VALOR_IPI", 0.0);
        Liga(p, "CREDITA_IPI", 1);
        Liga(p, "ALIQUOTA_IPI_NFE", g("AliquotaIPI").AsFloat());
        Liga(p, "BASE_CALCULO_IPI", ouLiquido(baseOuCalculada("BaseCalculoIPI")));
        geraCustoMedio = true;
    }
    Liga(p, "IPI", g("AliquotaIPI").AsFloat());
    Liga(p, "VALOR_IPI_NFE", valorIpi);

    // ICMS, credited by its situation.
    const SituacaoIcms st = LeSituacaoIcms(Preenche3(g("IcmsPara").AsString()));
    const bool icmsIsento = st.isento;
    const bool substituicao = st.substituicao;
    Liga(p, "ICMS", icmsIsento ? 0.0 : g("AliquotaIcms").AsFloat());
    Liga(p, "ALIQUOTA_ICMS_NFE", icmsIsento ? 0.0 : g("AliquotaIcms").AsFloat());
    Liga(p, "VALOR_ICMS_NFE", icmsIsento ? 0.0 : g("ValorIcms").AsFloat());
    Liga(p, "CREDITA_ICMS", icmsIsento ? 0 : 1);
    Liga(p, "CREDITA_ICMS_ST", substituicao ? 1 : 0);
    Liga(p, "BASE_CALCULO_ICMS", ouLiquido(baseOuCalculada("BaseCalculoIcms")));
    Liga(p, "BASE_CALCULO_ICMS_ST", ouLiquido(g("BaseCalculoIcmsST").AsFloat()));

    // PIS/COFINS, their values as stated.
    double aliqPis = 0, aliqCofins = 0;
    LigaCreditoPisCofins(p, aliqPis, aliqCofins);
    Liga(p, "BASE_CALCULO_PIS", ouLiquido(baseOuCalculada("BaseCalculoPIS")));
    Liga(p, "BASE_CALCULO_COFINS", ouLiquido(baseOuCalculada("BaseCalculoCofins")));
    Liga(p, "VALOR_PIS_NFE", g("ValorPIS").AsFloat());
    Liga(p, "VALOR_COFINS_NFE", g("ValorCofins").AsFloat());
    a.Post();
}
