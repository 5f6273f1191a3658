#include "module/invoice_items/U_RegraImpostoEntrada.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <functional>

namespace {

// Every level shares the category and the validity on the entry day.
const QString kCategoriaEVigencia =
    QStringLiteral("   and sequencial_categoria_entrada = :sequencial_categoria_entrada\n"
                   "   and (trunc(:data_entrada) >= trunc(data_inicial) or data_inicial is null)\n"
                   "   and (trunc(:data_entrada) <= trunc(data_final) or data_final is null)\n");

// One select per level: "input" is plain equality (a null column never
// matches), "empty" is NVL(column, 0) = 0; the lowest level number wins. An
// empty classification is written as "is null or = 0" so that the index on
// the classification serves it too.
QString Niveis(const QString& tabela, const QString& comum, const QStringList& condicoes)
{
    QStringList selects;
    for (int i = 0; i < condicoes.size(); ++i)
        selects << QStringLiteral("select r.*, %1 prioridade\n  from %2 r\n where 1 = 1\n")
                           .arg(i + 1)
                           .arg(tabela) %
                       comum % kCategoriaEVigencia % condicoes[i];
    return selects.join(QStringLiteral(" union all\n"));
}

QString Consulta(const QString& colunas, const QString& niveis)
{
    return QStringLiteral("select ") % colunas % QStringLiteral("\n  from ( select * from (\n") % niveis %
           QStringLiteral(" order by prioridade ) regra where rownum <= 1 ) regra");
}

TRetornaRegra Busca(const QString& sql, const std::function<void(db::Query&)>& parametros)
{
    db::Query q(&Banco());
    q.SQL.SetText(sql);
    parametros(q);
    q.Open();
    if (q.IsEmpty())
        return {rtl::Variant(0)};
    TRetornaRegra regra;
    regra.reserve(std::size_t(q.FieldCount()));
    for (int i = 0; i < q.FieldCount(); ++i)
        regra.push_back(q.Fields(i).Value());
    return regra;
}

const QString kEntrada = QStringLiteral("data_entrada");

} // namespace

bool ImpostoEntradaAutoAtivo()
{
    db::Query q(&Banco());
    q.SQL.SetText(QStringLiteral("select decode(inicio_imposto_entrada_auto, null, 0, 1) "
                                 "imposto_entrada_automatico\n  from KORDA.CONFIG_KORDA"));
    q.Open();
    return !q.IsEmpty() && q.FieldByName(QStringLiteral("imposto_entrada_automatico")).AsInteger() == 1;
}

rtl::Variant InicioImpostoEntradaAuto()
{
    db::Query q(&Banco());
    q.SQL.SetText(QStringLiteral("select inicio_imposto_entrada_auto from KORDA.CONFIG_KORDA"));
    q.Open();
    if (q.IsEmpty())
        return rtl::Null;
    return rtl::Variant::fromDateTime(q.Fields(0).AsDateTime());
}

QString SQLRegraImpostoICMS()
{
    const QString colunas = QStringLiteral(
        "regra.id_parametro_imp_ent_icms, regra.sequencial_categoria_entrada, regra.uf_origem,\n"
        "       regra.uf_destino, regra.natureza_estabelecimento, regra.enquadramento_estabelecimento,\n"
        "       regra.data_inicial, regra.data_final, regra.codigo_natureza_operacao,\n"
        "       regra.codigo_situacao_tributaria, regra.aliquota, regra.aliquota_reducao,\n"
        "       regra.perc_st_interno, regra.perc_st_mva, regra.perc_st_reducao, "
        "regra.aliquota_diferimento,\n"
        "       regra.usuario_criacao, regra.data_criacao, regra.usuario_alteracao, regra.data_alteracao,\n"
        "       regra.id_classificacao_fiscal, regra.aliquota_diferencial, regra.credita_icms,\n"
        "       regra.credita_icms_st, regra.credita_diferencial_aliquota, regra.formato_icms_st_retido,\n"
        "       regra.aliquota_origem, regra.aliquota_icms_interno,\n"
        "       regra.motivo_reducao_ad_rem MOTREDADREM,\n"
        "       decode(regra.codigo_situacao_tributaria, '015', regra.aliquota, 0) ADREMICMSRETEN,\n"
        "       regra.aliquota_ad_rem_icms_ret_ant ADREMICMSRET,\n"
        "       regra.aliquota_destino PERCENTUAL_DESTINO");
    const QString estados =
        QStringLiteral("   and uf_origem = :uf_origem\n   and uf_destino = :uf_destino\n");
    const QString nIn = QStringLiteral("   and natureza_estabelecimento = :natureza_estabelecimento\n");
    const QString nVazio = QStringLiteral("   and nvl(natureza_estabelecimento, 0) = 0\n");
    const QString eIn =
        QStringLiteral("   and enquadramento_estabelecimento = :enquadramento_estabelecimento\n");
    const QString eVazio = QStringLiteral("   and nvl(enquadramento_estabelecimento, 0) = 0\n");
    const QString cIn = QStringLiteral("   and id_classificacao_fiscal = :id_classificacao_fiscal\n");
    const QString cVazio =
        QStringLiteral("   and (id_classificacao_fiscal is null or id_classificacao_fiscal = 0)\n");
    return Consulta(colunas, Niveis(QStringLiteral("KORDA_FIS.PARAMETRO_IMP_ENT_ICMS"), estados,
                                    {nIn % eIn % cIn, nIn % eIn % cVazio, nIn % eVazio % cIn,
                                     nVazio % eIn % cIn, nIn % eVazio % cVazio, nVazio % eVazio % cIn,
                                     nVazio % eIn % cVazio, nVazio % eVazio % cVazio}));
}

QString SQLRegraImpostoIPI()
{
    const QString colunas = QStringLiteral(
        "regra.id_parametro_imp_ent_ipi, regra.sequencial_categoria_entrada, regra.id_entidade,\n"
        "       regra.data_inicial, regra.data_final, regra.codigo_situacao_tributaria, regra.aliquota,\n"
        "       regra.usuario_criacao, regra.data_criacao, regra.usuario_alteracao, regra.data_alteracao,\n"
        "       regra.id_classificacao_fiscal, regra.credita_ipi, regra.debita_ipi");
    const QString cIn = QStringLiteral("   and id_classificacao_fiscal = :id_classificacao_fiscal\n");
    return Consulta(
        colunas, Niveis(QStringLiteral("KORDA_FIS.PARAMETRO_IMP_ENT_IPI"), {},
                        {cIn % QStringLiteral("   and id_entidade = :id_entidade\n"), cIn,
                         QStringLiteral(
                             "   and (id_classificacao_fiscal is null or id_classificacao_fiscal = 0)\n")}));
}

QString SQLRegraImpostoPISCOFINS()
{
    const QString colunas = QStringLiteral(
        "regra.id_parametro_imp_ent_piscofins, regra.sequencial_categoria_entrada,\n"
        "       regra.enquadramento_estabelecimento, regra.id_entidade, regra.data_inicial,\n"
        "       regra.data_final, regra.codigo_base_credito, regra.codigo_tipo_credito,\n"
        "       regra.codigo_situacao_tributaria, regra.aliquota_pis, regra.aliquota_cofins,\n"
        "       regra.credito_presumido, regra.usuario_criacao, regra.data_criacao,\n"
        "       regra.usuario_alteracao, regra.data_alteracao, regra.id_classificacao_fiscal,\n"
        "       regra.credita_pis, regra.credita_cofins");
    const QString cIn = QStringLiteral("   and id_classificacao_fiscal = :id_classificacao_fiscal\n");
    const QString eIgual = QStringLiteral(
        "   and nvl(enquadramento_estabelecimento, 0) = nvl(:enquadramento_estabelecimento, 0)\n");
    return Consulta(
        colunas, Niveis(QStringLiteral("KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS"), {},
                        {cIn % eIgual % QStringLiteral("   and nvl(id_entidade, 0) = :id_entidade\n"),
                         cIn % eIgual % QStringLiteral("   and nvl(id_entidade, 0) = 0\n"),
                         cIn % QStringLiteral("   and nvl(enquadramento_estabelecimento, 0) = 0\n") %
                             QStringLiteral("   and id_entidade = :id_entidade\n"),
                         cIn,
                         QStringLiteral(
                             "   and (id_classificacao_fiscal is null or id_classificacao_fiscal = 0)\n")}));
}

TRetornaRegra BuscaRegraImpostoICMS(int SequencialCategoriaEntrada, const QString& UfOrigem,
                                    const QString& UfDestino, int NaturezaEstabelecimento,
                                    int EnquadramentoEstabelecimento, int IdClassificacaoFiscal,
                                    double DataEntrada)
{
    return Busca(SQLRegraImpostoICMS(), [&](db::Query& q) {
        q.ParamByName(QStringLiteral("sequencial_categoria_entrada"))
            .SetAsInteger(SequencialCategoriaEntrada);
        q.ParamByName(QStringLiteral("uf_origem")).SetAsString(UfOrigem);
        q.ParamByName(QStringLiteral("uf_destino")).SetAsString(UfDestino);
        q.ParamByName(QStringLiteral("natureza_estabelecimento")).SetAsInteger(NaturezaEstabelecimento);
        q.ParamByName(QStringLiteral("enquadramento_estabelecimento"))
            .SetAsInteger(EnquadramentoEstabelecimento);
        q.ParamByName(QStringLiteral("id_classificacao_fiscal")).SetAsInteger(IdClassificacaoFiscal);
        q.ParamByName(kEntrada).SetAsDateTime(DataEntrada);
    });
}

TRetornaRegra BuscaRegraImpostoIPI(int SequencialCategoriaEntrada, int IdClassificacaoFiscal, int IdEntidade,
                                   double DataEntrada)
{
    return Busca(SQLRegraImpostoIPI(), [&](db::Query& q) {
        q.ParamByName(QStringLiteral("sequencial_categoria_entrada"))
            .SetAsInteger(SequencialCategoriaEntrada);
        q.ParamByName(QStringLiteral("id_classificacao_fiscal")).SetAsInteger(IdClassificacaoFiscal);
        q.ParamByName(QStringLiteral("id_entidade")).SetAsInteger(IdEntidade);
        q.ParamByName(kEntrada).SetAsDateTime(DataEntrada);
    });
}

TRetornaRegra BuscaRegraImpostoPISCOFINS(int SequencialCategoriaEntrada, int IdClassificacaoFiscal,
                                         int EnquadramentoEstabelecimento, int IdEntidade, double DataEntrada)
{
    return Busca(SQLRegraImpostoPISCOFINS(), [&](db::Query& q) {
        q.ParamByName(QStringLiteral("sequencial_categoria_entrada"))
            .SetAsInteger(SequencialCategoriaEntrada);
        q.ParamByName(QStringLiteral("id_classificacao_fiscal")).SetAsInteger(IdClassificacaoFiscal);
        q.ParamByName(QStringLiteral("enquadramento_estabelecimento"))
            .SetAsInteger(EnquadramentoEstabelecimento);
        q.ParamByName(QStringLiteral("id_entidade")).SetAsInteger(IdEntidade);
        q.ParamByName(kEntrada).SetAsDateTime(DataEntrada);
    });
}
