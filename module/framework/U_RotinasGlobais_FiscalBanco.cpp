/*
 * Answers the fiscal questions that need stored data, with short queries whose rows are read while
 * the Consulta holding them is alive. ContextoIcmsItemBanco hands the configuration, currency and
 * rounding lookups to the item ICMS calculation as callbacks, and the shorter CalculaIcmsItem only
 * adds that context to its arguments. The rounding correction compares against items already
 * stored, so its result depends on which items of the invoice have been saved. Where a missing row
 * is tested for, the outcome is an empty, zero, false or Null result, or unchanged arguments,
 * rather than an error.
 */
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"

#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/db/Query.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/VarToStr.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

// A query on the shared database, opened with its parameters set.
class Consulta {
public:
    explicit Consulta(const QString& sql)
        : m_query(&BancoDadosRotinas())
    {
        m_query.SQL.SetText(sql);
    }
    db::Param& operator[](const char* nome) { return m_query.ParamByName(QString::fromUtf8(nome)); }
    // Call it after binding the parameters. The reference points into this object, so the Consulta
    // must stay in scope while the rows are read.
    db::Query& abre()
    {
        m_query.Open();
        return m_query;
    }

private:
    db::Query m_query;
};

bool mesmoValor(const rtl::Variant& a, const rtl::Variant& b)
{
    // Compared as trimmed text, so the values may come with different types or padding. A Null
    // matches nothing, not even another Null.
    return !a.isNull() && !b.isNull() && rtl::VarToStr(a).trimmed() == rtl::VarToStr(b).trimmed();
}

} // namespace

void AjustaRateioDescontoDespesas(double& DescontoItem, double& DespesasItem, double SequencialNotaEntrada,
                                  double SequencialItemEntrada, double DespesasNota, double DescontosNota,
                                  double ValorProduto)
{
    // Without a discount or expenses in the header there is nothing to balance, and no query is
    // made.
    if (!(DescontosNota > 0 || DespesasNota > 0))
        return;

    Consulta outros(QStringLiteral("SELECT COUNT(*) ITENS,\n"
                                   "       SUM(I.DESCONTO_NOTA) DESCONTO_NOTA,\n"
                                   "       SUM(I.DESPESAS_ACESSORIAS) DESPESAS_ACESSORIAS\n"
                                   "  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.NOTA_ENTRADA N\n"
                                   " WHERE N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
                                   "   AND N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                                   "   AND I.SEQUENCIAL_ITEM_ENTRADA <> :sequencial_item_entrada"));
    outros["sequencial_nota_entrada"].SetAsFloat(SequencialNotaEntrada);
    outros["sequencial_item_entrada"].SetAsFloat(SequencialItemEntrada);
    db::Query& soma = outros.abre();
    // COUNT gives a row even when nothing matches, so the count is tested instead of Eof. With no
    // other item stored, this one keeps its plain shares.
    if (soma.FieldByName(QStringLiteral("ITENS")).AsInteger() == 0)
        return;
    // DescontoItem must already hold this item's rounded share. For a discount of 10 over three
    // equal items, the others hold 3.33 + 3.33 and this one 3.33, so the difference is 0.01 and
    // this item ends with 3.34.
    const double diferencaDesconto =
        DescontosNota - (soma.FieldByName(QStringLiteral("DESCONTO_NOTA")).AsFloat() + DescontoItem);
    const double diferencaDespesas =
        DespesasNota - (soma.FieldByName(QStringLiteral("DESPESAS_ACESSORIAS")).AsFloat() + DespesasItem);
    if (diferencaDesconto == 0 && diferencaDespesas == 0)
        return;

    // Items without a total count as 0; equal totals go to the first item
    // entered, so exactly one item takes the difference.
    Consulta maior(QStringLiteral("SELECT I.SEQUENCIAL_ITEM_ENTRADA\n"
                                  "  FROM KORDA_MAT.ITEM_ENTRADA I\n"
                                  " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                                  " ORDER BY COALESCE(I.VALOR_TOTAL, 0) DESC, I.SEQUENCIAL_ITEM_ENTRADA"));
    maior["sequencial_nota_entrada"].SetAsFloat(SequencialNotaEntrada);
    db::Query& itens = maior.abre();
    // The ranking uses the totals as stored, not the values being computed. An item that is not in
    // the table yet cannot come first, so its shares stay as they are; the Eof test guards the
    // read of the first row.
    if (itens.Eof() || itens.Fields(0).AsFloat() != SequencialItemEntrada)
        return;
    // The difference may be negative, when the rounded shares add up to more than the header
    // value; adding it then lowers this item's share.
    DescontoItem += diferencaDesconto;
    DespesasItem += diferencaDespesas;
}

TContextoIcmsItem ContextoIcmsItemBanco()
{
    TContextoIcmsItem contexto;
    // The lambdas capture nothing and read the configuration or the invoice when called, so
    // building the context costs no query and a later call sees the values of that moment.
    contexto.CodigoPaisEmpresa = [] {
        return int(ConfiguracaoRotinas(QStringLiteral("codigo_pais_empresa")).toInt());
    };
    contexto.NotaEmMoedaNacional = [](double SequencialNotaEntrada) {
        const rtl::Variant indice =
            ValorCampoRotinas(QStringLiteral("KORDA_MAT.NOTA_ENTRADA"), QStringLiteral("CODIGO_INDICE"),
                              QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QString(), SequencialNotaEntrada);
        // An invoice that is not found, or one without an index, does not count as being in
        // national currency, so the ICMS calculation then rounds to 2 decimals instead of 0.
        return mesmoValor(indice, ConfiguracaoRotinas(QStringLiteral("moeda_nacional")));
    };
    contexto.AjustaRateioDescontoDespesas = &AjustaRateioDescontoDespesas;
    return contexto;
}

void CalculaIcmsItem(double& Aliquota, double& Reducao, double& BaseCalculo, double DescontosNota,
                     double ValorMercadoria, double TotalProdutosNota, double DespesasNota, double ValorFrete,
                     double ValorIPI, double TipoTributacao, double AjustaRateio, double& DescontoNota,
                     double& DespesasAcessorias, double& ValorIcms, double AtualizaBase, double CalculaValor,
                     double SequencialNotaEntrada, double SequencialItemEntrada, double NaoConsideraDesconto,
                     double IcmsSemTributacao, double IcmsDiferido, double ValorDescontoItem,
                     double ModalidadeIcms, double ValorPauta)
{
    // The extra last argument selects the overload that does the calculation, not this function
    // again. The temporary context lives until that call returns.
    CalculaIcmsItem(Aliquota, Reducao, BaseCalculo, DescontosNota, ValorMercadoria, TotalProdutosNota,
                    DespesasNota, ValorFrete, ValorIPI, TipoTributacao, AjustaRateio, DescontoNota,
                    DespesasAcessorias, ValorIcms, AtualizaBase, CalculaValor, SequencialNotaEntrada,
                    SequencialItemEntrada, NaoConsideraDesconto, IcmsSemTributacao, IcmsDiferido,
                    ValorDescontoItem, ModalidadeIcms, ValorPauta, ContextoIcmsItemBanco());
}

rtl::Variant BuscaOperacaoStDief(const QString& TiposNatureza, double CodigoNatureza, double ValorImposto)
{
    // The list is written into the statement: only quoted kinds may pass.
    static const QRegularExpression lista(
        QStringLiteral(R"(^\s*'[A-Za-z0-9]+'(\s*,\s*'[A-Za-z0-9]+')*\s*$)"));
    // 'DE' and 'DE','FE' pass, with blanks allowed around the commas. An empty text, a kind
    // without quotes, or a kind holding anything but letters and digits throws before the
    // statement is built.
    if (!lista.match(TiposNatureza).hasMatch())
        throw std::invalid_argument("BuscaOperacaoStDief: TiposNatureza is not a list of quoted kinds");

    Consulta q(
        QStringLiteral(" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) "
                       "operacao_st_dief FROM korda_mat.natureza_operacao o WHERE o.tipo_natureza in (") +
        TiposNatureza + QStringLiteral(")") +
        QStringLiteral(" AND o.codigo_natureza_operacao = :p_codigo_natureza"));
    // The value only decides which of the two columns decode returns: exactly 0 picks
    // operacao_st_dief_sem, anything else operacao_st_dief.
    q["p_valorImposto"].SetAsFloat(ValorImposto);
    q["p_codigo_natureza"].SetAsFloat(CodigoNatureza);
    db::Query& r = q.abre();
    // The caller cannot tell a missing row from a row whose column is Null.
    return r.Eof() ? rtl::Null : r.Fields(0).Value();
}

QString RegiaoUFCliente(double CodigoCliente)
{
    Consulta cliente(
        QStringLiteral("SELECT UF FROM KORDA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :codigo_cliente"));
    cliente["codigo_cliente"].SetAsFloat(CodigoCliente);
    db::Query& c = cliente.abre();
    // A missing client and a blank UF both become an empty text, which skips the second query.
    const QString uf = c.Eof() ? QString() : c.Fields(0).AsString().trimmed();
    if (uf.isEmpty())
        return {};

    Consulta estado(QStringLiteral("SELECT CODIGO_REGIAO_UF FROM KORDA_MAT.ESTADO WHERE UF = :uf"));
    estado["uf"].SetAsString(uf);
    db::Query& e = estado.abre();
    return e.Eof() ? QString() : e.Fields(0).AsString();
}

int VerificaLiberacaoVencimento(const QString& NumeroTitulo, const QString& UsuarioLiberado,
                                double CodigoEmpresa, double CodigoFornecedor, double DataVencimento)
{
    // The package function takes the decision; the SELECT only carries the arguments to it and
    // brings its answer back as a number.
    Consulta q(
        QStringLiteral("SELECT KORDA_FIN.PKG_TITULO_PAGAR.LiberacaoVencimentoPagar(:codigo_empresa,\n"
                       "       :codigo_fornecedor, :numero_titulo, :usuario_liberado, :data_vencimento)\n"
                       "       LIBERACAO\n"
                       "  FROM KORDA.DUAL"));
    q["codigo_empresa"].SetAsFloat(CodigoEmpresa);
    q["codigo_fornecedor"].SetAsFloat(CodigoFornecedor);
    q["numero_titulo"].SetAsString(NumeroTitulo);
    q["usuario_liberado"].SetAsString(UsuarioLiberado);
    q["data_vencimento"].SetAsDateTime(DataVencimento);
    return int(q.abre().Fields(0).AsInteger());
}

bool SituacaoTributariaMonofasica(const QString& CST)
{
    // A two-character code such as "15" is refused here, before any query.
    if (CST.size() < 3)
        return false;
    Consulta q(QStringLiteral("SELECT CODIGO_SITUACAO_TRIBUTARIA\n"
                              "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA\n"
                              " WHERE CODIGO_SITUACAO_TRIBUTARIA = :codigo_situacao_tributaria\n"
                              "   AND NVL(TRIBUTACAO_MONOFASICA, 0) = 1"));
    q["codigo_situacao_tributaria"].SetAsString(CST);
    // The register's flag is required besides the ending: a code ending in 15 without the flag is
    // not monophasic.
    if (q.abre().Eof())
        return false;
    // The last two characters are read as a number, so "02" matches case 2. An ending that is not
    // numeric becomes 0, which is not in the list.
    switch (rtl::StrToIntDef(CST.right(2), 0)) {
    case 2:
    case 15:
    case 53:
    case 61:
        return true;
    default:
        return false;
    }
}

int ProdutoTributacaoMonofasica(const QString& Tipo, double SequencialProduto)
{
    // The rule lives in the package; Tipo is passed on without being checked here.
    Consulta q(
        QStringLiteral("SELECT KORDA_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.produto_tributacao_monofasica(\n"
                       "       :sequencial_produto, :tipo) TRIBUTACAO_MONOFASICA\n"
                       "  FROM KORDA.DUAL"));
    q["sequencial_produto"].SetAsFloat(SequencialProduto);
    q["tipo"].SetAsString(Tipo);
    db::Query& r = q.abre();
    return r.Eof() ? 0 : int(r.Fields(0).AsInteger());
}

QString UnidadeTributavelProduto(double SequencialProduto)
{
    // Both conditions must find a row, so a product without a fiscal classification gives no row
    // and ends as an empty text.
    Consulta q(QStringLiteral("SELECT CF.UNIDADE_TRIBUTAVEL\n"
                              "  FROM KORDA_VEN.PRODUTO P, KORDA_FIS.CLASSIFICACAO_FISCAL CF\n"
                              " WHERE P.SEQUENCIAL_PRODUTO = :sequencial_produto\n"
                              "   AND CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL"));
    q["sequencial_produto"].SetAsFloat(SequencialProduto);
    db::Query& r = q.abre();
    return r.Eof() ? QString() : r.Fields(0).AsString();
}

void BuscaAdremIcms(double& AdremIcms, double& IndiceMistura, double CodigoMaterial, double DataEntrada)
{
    // Cleared before the query, so values from an earlier call do not survive when no row is found
    // or the query throws.
    AdremIcms = 0;
    IndiceMistura = 0;
    // The product has to share the material's unit of measure as well as its code, and the ANP
    // code then leads to the rate. Both ends of the validity are inclusive and a Null end is open:
    // a rate with only a start date applies from that day on.
    Consulta q(
        QStringLiteral("SELECT C.ADREM_ICMS, C.INDICE_MISTURA\n"
                       "  FROM KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC C, KORDA_VEN.PRODUTO P,\n"
                       "       KORDA_MAT.MATERIAL M\n"
                       " WHERE M.CODIGO_MATERIAL = :codigo_material\n"
                       "   AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
                       "   AND P.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA\n"
                       "   AND C.CODIGO_PRODUTO_ANP = P.CODIGO_PRODUTO_ANP\n"
                       "   AND (C.DATA_INICIO_VIGENCIA IS NULL OR C.DATA_INICIO_VIGENCIA <= :data_entrada)\n"
                       "   AND (C.DATA_FIM_VIGENCIA IS NULL OR C.DATA_FIM_VIGENCIA >= :data_entrada)"));
    q["codigo_material"].SetAsFloat(CodigoMaterial);
    // The validity is in whole days: the entry's time of day does not count.
    q["data_entrada"].SetAsDateTime(std::floor(DataEntrada));
    db::Query& r = q.abre();
    if (r.Eof())
        return;
    AdremIcms = r.FieldByName(QStringLiteral("ADREM_ICMS")).AsFloat();
    IndiceMistura = r.FieldByName(QStringLiteral("INDICE_MISTURA")).AsFloat();
}
