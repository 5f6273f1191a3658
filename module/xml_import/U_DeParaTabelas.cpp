#include "module/xml_import/U_DeParaTabelas.h"

#include "platform/db/MemDataset.h"

#include <initializer_list>

using db::FieldType;

namespace {

struct Campo {
    const char16_t* nome;
    FieldType tipo;
    int tamanho = 0;
    const char16_t* formato = nullptr;
};

constexpr auto S = FieldType::String;
constexpr auto F = FieldType::Float;
constexpr auto I = FieldType::Integer;
constexpr auto D = FieldType::DateTime;

void Cria(db::MemDataset& t, std::initializer_list<Campo> campos,
          std::initializer_list<Campo> calculados = {})
{
    for (const Campo& c : campos) {
        db::Field& f = t.AddField(QString::fromUtf16(c.nome), c.tipo, c.tamanho);
        if (c.formato)
            f.DisplayFormat = QString::fromUtf16(c.formato);
    }
    for (const Campo& c : calculados)
        t.AddField(QString::fromUtf16(c.nome), c.tipo, c.tamanho, db::FieldKind::Calculated);
    t.CreateDataSet();
}

constexpr const char16_t* kQtde = u"#,###,##0.00";
constexpr const char16_t* kValor = u"###,###,###,##0.00";
constexpr const char16_t* kQtde3 = u"#,0.000";

void CriaItens(db::MemDataset& t, bool completa)
{
    const int descricaoPara = completa ? 60 : 40;
    for (const Campo& c : std::initializer_list<Campo>{{u"ProdutoDe", S, 20},
                                                       {u"ProdutoPara", S, 20},
                                                       {u"ProdutoDescricao", S, 40},
                                                       {u"ProdutoQtde", F, 0, kQtde},
                                                       {u"ProdutoUnitario", F, 0, kValor},
                                                       {u"ProdutoValor", F, 0, kValor},
                                                       {u"CfopDe", S, 20}}) {
        db::Field& f = t.AddField(QString::fromUtf16(c.nome), c.tipo, c.tamanho);
        if (c.formato)
            f.DisplayFormat = QString::fromUtf16(c.formato);
    }
    if (completa)
        t.AddField(QStringLiteral("AgruparMaterial"), S, 20);
    for (const Campo& c : std::initializer_list<Campo>{{u"CfopPara", S, 20},
                                                       {u"IcmsDe", S, 20},
                                                       {u"IcmsPara", S, 20},
                                                       {u"IpiDe", S, 20},
                                                       {u"IpiPara", S, 20},
                                                       {u"CofinsDe", S, 20},
                                                       {u"CofinsPara", S, 20},
                                                       {u"AliquotaIPI", F, 0, u",00.00"},
                                                       {u"AliquotaIcms", F, 0, u",00.00"},
                                                       {u"ReducaoIcms", F},
                                                       {u"AliquotaPis", F, 0, u",00.0000"},
                                                       {u"AliquotaCofins", F, 0, u",00.0000"},
                                                       {u"BaseCalculoIcms", F},
                                                       {u"BaseCalculoIcmsST", F},
                                                       {u"AliquotaIcmsST", F},
                                                       {u"ValorIcmsST", F},
                                                       {u"BaseCalculoIPI", F},
                                                       {u"ValorIPI", F},
                                                       {u"BaseCalculoPIS", F},
                                                       {u"BaseCalculoCofins", F},
                                                       {u"ValorPIS", F},
                                                       {u"ValorCofins", F},
                                                       {u"DescontoItem", F},
                                                       {u"ValorFrete", F},
                                                       {u"DespesasAcessorias", F},
                                                       {u"ValorIcms", F},
                                                       {u"UnidadeMedida", S, 20},
                                                       {u"DescricaoProdutoPara", S, 0},
                                                       {u"UnidadeMaterial", S, 20},
                                                       {u"FatorConversao", F},
                                                       {u"QuantidadeConvertida", F, 0, kQtde3},
                                                       {u"CodigoAlmoxarifado", F},
                                                       {u"AplicacaoDireta", I},
                                                       {u"id_item", I},
                                                       {u"ProdutoValorLiquido", F, 0, kValor},
                                                       {u"QuantidadeCompra", F, 0, kQtde3},
                                                       {u"UnidadeEstoque", S, 20}}) {
        const int tamanho = QString::fromUtf16(c.nome) == u"DescricaoProdutoPara" ? descricaoPara : c.tamanho;
        db::Field& f = t.AddField(QString::fromUtf16(c.nome), c.tipo, tamanho);
        if (c.formato)
            f.DisplayFormat = QString::fromUtf16(c.formato);
    }
    if (completa) {
        t.AddField(QStringLiteral("NotaRemessa"), I);
        t.AddField(QStringLiteral("SequencialNotaSaida"), I);
    }
    // The item rows of the save keep the returned remittance note.
    if (!completa)
        t.AddField(QStringLiteral("SequencialNotaSaida"), I);
    Cria(t, {{u"QtdeCxPc", I},
             {u"id_parametro_imp_ent_ICMS", F},
             {u"id_parametro_imp_ent_IPI", F},
             {u"id_parametro_imp_ent_PISCOFINS", F},
             {u"FORMATO_ICMS_ST_RETIDO", F},
             {u"ALIQUOTA_ICMS_ST_RETIDO", F},
             {u"BASE_CALCULO_ICMS_ST_RETIDO", F},
             {u"ALIQUOTA_RED_ICMS_ST_RETIDO", F},
             {u"VALOR_ICMS_ST_RETIDO", F}});
}

} // namespace

void CriaTabelaItens(db::MemDataset& tabela)
{
    CriaItens(tabela, true);
}

void CriaTabelaItensAux(db::MemDataset& tabela)
{
    CriaItens(tabela, false);
}

void CriaTabelaTitulos(db::MemDataset& tabela)
{
    Cria(tabela,
         {{u"Fornecedor", F},
          {u"RazaoSocial", S, 100},
          {u"NumeroDuplicata", S, 60},
          {u"Valor", F, 0, kValor},
          {u"Sequencial", I},
          {u"DataVencimento", D},
          {u"Aprovado", I},
          {u"Adiantamento", I},
          {u"SequencialTitulo", F}},
         {{u"AdiantamentoDescricao", S, 40}});
}

void CriaTabelaDocRelacionados(db::MemDataset& tabela)
{
    Cria(tabela, {{u"Nota", F},
                  {u"DataEmissao", S, 100},
                  {u"especie", S, 7},
                  {u"serie", S, 19},
                  {u"chaveacesso", S, 44},
                  {u"Mod", S, 20},
                  {u"Valor", S, 20},
                  {u"NotaNaoEncontrada", I},
                  {u"sequencial_nota", F},
                  {u"tipo_doc", S, 10},
                  {u"situacao", S, 30}});
}

void CriaTabelaDistribuicaoCusto(db::MemDataset& tabela)
{
    Cria(tabela, {{u"CodigoContaContabil", F},
                  {u"ContaContabil", S, 100},
                  {u"CodigoObjetoCusto", S, 7},
                  {u"ObjetoCusto", S, 19},
                  {u"Valor", F},
                  {u"ProdutoPara", S, 20},
                  {u"CodigoAlmoxarifado", F},
                  {u"id_item", I}});
}

void CriaTabelaOrdemCompra(db::MemDataset& tabela)
{
    Cria(tabela, {{u"NUMERO_ORDEM_COMPRA", S, 15},
                  {u"ANO_ORDEM_COMPRA", F},
                  {u"CODIGO_EMPENHO", F},
                  {u"PRAZO_PAGAMENTO", S, 40}});
}

void CriaTabelaBO(db::MemDataset& tabela)
{
    Cria(tabela, {{u"ID_BOLETIM_OCORRENCIA_DEV", F},
                  {u"DATA", D},
                  {u"SEQUENCIAL_PEDIDO", F},
                  {u"DESC_RECEPCAO_FISICA", S, 3},
                  {u"NF", F},
                  {u"TIPO_DEVOLUCAO", S, 8}});
}

void CriaTabelaOcAnimais(db::MemDataset& tabela)
{
    Cria(tabela, {{u"ID_ORDEM_COMPRA_GADO", F},
                  {u"PECUARISTA", S, 100},
                  {u"PROPRIEDADE", S, 40},
                  {u"VALOR_TOTAL", F}});
}
