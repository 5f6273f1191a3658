#include "module/printing/U_Impressao_Nota_Entrada_Tarnicor.h"

#include "module/printing/U_Esquema_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace impressao_tarnicor {

using F = TFormato;

TEsquemaNotaEntrada tarnicor()
{
    TEsquemaNotaEntrada l;
    l.Familia = TFamiliaEsquema::Cliente;
    l.Programa = l.ProgramaItens = l.ProgramaMarca = u"/*PRG #7653*/"_s;
    l.Linhas = 96;
    l.Colunas = 175;
    l.LPP = Oito;
    l.Fonte = S20cpp;
    l.UsaGerenciadorImpr = true;
    l.Preview = true;
    l.MarcaXX = TPosicao{4, 125, F::Literal, u"XX"};
    l.Cabecalho = {
        {4, 155, F::Numero, u"NOTA_ENTRADA"},
        {11, 2, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {11, 62, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {15, 2, F::Texto, u"RAZAO_SOCIAL_CLIENTE"},
        {15, 110, F::CpfCnpj, u"CGC_CLIENTE"},
        {15, 151, F::Texto, u"DATA_EMISSAO"},
        {17, 2, F::Texto, u"ENDERECO_CLIENTE"},
        {17, 90, F::Texto, u"BAIRRO_CLIENTE"},
        {17, 130, F::Texto, u"CEP_CLIENTE"},
        {17, 151, F::Texto, u"DATA_ENTRADA"},
        {20, 2, F::Texto, u"CIDADE_CLIENTE"},
        {20, 75, F::Texto, u"FONE_CLIENTE"},
        {20, 103, F::Texto, u"UF_CLIENTE"},
        {20, 115, F::Texto, u"IE_CLIENTE"},
    };
    l.PrimeiraLinhaItem = 32;
    l.ColunasItem = {
        {1, u"CODIGO_MATERIAL", nullptr, 0, 5, true},
        {11, u"DESCRICAO", nullptr, 28},
        {87, u"CODIGO_CLASSIFICACAO", nullptr, 4},
        {93, u"CODIGO_SITUACAO_TRIBUTARIA"},
        {100, u"UNIDADE_ENTRADA"},
        // The form's quantity box starts at 100 too; there the quantity's
        // blanks would cover the unit.
        {103, u"QUANTIDADE_UND", u"#,##0.00", 0, 10, true},
        {122, u"VALOR_UNITARIO", u"###,###,##0.00", 0, 7, true},
        {145, u"VALOR_TOTAL", u"###,###,##0.00", 0, 10, true},
        {160, u"ALIQUOTA_ICMS", u"#0"},
    };
    l.Observacao = TObservacaoEsquema::Linhas;
    l.ObservacaoColuna = 2;
    l.Limite = 20;
    l.Rodape = {
        {60, 3, F::Dinheiro, u"BASE_ICMS"},
        {60, 40, F::Dinheiro, u"VALOR_ICMS"},
        {60, 145, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {63, 3, F::Dinheiro, u"FRETE"},
        {63, 110, F::Dinheiro, u"VALOR_IPI"},
        {63, 145, F::DinheiroDireita, u"VALOR_TOTAL"},
        {67, 2, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {67, 89, F::Texto, u"TIPO_FRETE"},
        {67, 135, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {69, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {69, 75, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {69, 124, F::Texto, u"UF_TRANSPORTADORA"},
        {69, 135, F::Texto, u"IE_TRANSPORTADORA"},
        {72, 6, F::Texto, u"QUANTIDADE_VOLUMES"},
        {72, 30, F::Texto, u"ESPECIE_VOLUMES"},
        {72, 128, F::DinheiroDireita, u"PESO_BRUTO"},
        {72, 150, F::DinheiroDireita, u"PESO_LIQUIDO"},
        {90, 151, F::Numero, u"NOTA_ENTRADA"},
    };
    return l;
}

} // namespace impressao_tarnicor

const TEsquemaNotaEntrada& LayoutTarnicor()
{
    static const TEsquemaNotaEntrada layout = impressao_tarnicor::tarnicor();
    return layout;
}

void ImprimeNotaEntradaTarnicor(QObject* /*Owner*/, charprint::Printer& RDprint,
                                double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeEsquemaNotaEntrada(LayoutTarnicor(), RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
