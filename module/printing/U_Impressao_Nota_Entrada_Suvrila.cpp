#include "module/printing/U_Impressao_Nota_Entrada_Suvrila.h"

#include "module/printing/U_Esquema_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace impressao_suvrila {

using F = TFormato;

TEsquemaNotaEntrada suvrila()
{
    TEsquemaNotaEntrada l;
    l.Familia = TFamiliaEsquema::Cliente;
    l.Programa = l.ProgramaItens = l.ProgramaMarca = u"/*PRG #7653*/"_s;
    l.Linhas = 72;
    l.Colunas = 83;
    l.LPP = Seis;
    l.Fonte = S10cpp;
    l.UsaGerenciadorImpr = true;
    l.Preview = true;
    l.MarcaXX = TPosicao{6, 61, F::Literal, u"XX"};
    l.Cabecalho = {
        {6, 70, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {11, 2, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40, comp17, true},
        {11, 28, F::Texto, u"CODIGO_NATUREZA_OPERACAO", 0, comp20, true},
        {14, 2, F::Texto, u"RAZAO_SOCIAL_CLIENTE", 94, comp17, true},
        {14, 53, F::CpfCnpj, u"CGC_CLIENTE"},
        {14, 73, F::Texto, u"DATA_EMISSAO"},
        {16, 2, F::Texto, u"ENDERECO_CLIENTE", 77, comp17, true},
        {16, 62, F::Texto, u"CEP_CLIENTE"},
        {16, 73, F::Texto, u"DATA_ENTRADA"},
        {18, 2, F::Texto, u"CIDADE_CLIENTE"},
        {18, 38, F::Texto, u"FONE_CLIENTE", 0, comp17, true},
        {18, 49, F::Texto, u"UF_CLIENTE"},
        {18, 53, F::Texto, u"IE_CLIENTE"},
    };
    l.PrimeiraLinhaItem = 25;
    l.EstiloItens = comp12;
    l.ColunasItem = {
        {2, u"CODIGO_MATERIAL", nullptr, 0, 5, true},
        {8, u"DESCRICAO", nullptr, 28},
        {36, u"CODIGO_CLASSIFICACAO", nullptr, 4},
        {40, u"CODIGO_SITUACAO_TRIBUTARIA"},
        {44, u"UNIDADE_ENTRADA"},
        {46, u"QUANTIDADE_UND", u"#,##0.00", 0, 10, true},
        {57, u"VALOR_UNITARIO", u"###,###,##0.00", 0, 7, true},
        {65, u"VALOR_TOTAL", u"###,###,##0.00", 0, 10, true},
        {76, u"ALIQUOTA_ICMS", u"#0"},
    };
    l.Observacao = TObservacaoEsquema::Linhas;
    l.ObservacaoColuna = 8;
    l.Limite = 11;
    l.Rodape = {
        {47, 3, F::Dinheiro, u"BASE_ICMS"},
        {47, 20, F::Dinheiro, u"VALOR_ICMS"},
        {47, 70, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {49, 3, F::Dinheiro, u"FRETE"},
        {49, 36, F::Literal, u"0,00"},
        {49, 50, F::Dinheiro, u"VALOR_IPI"},
        {49, 70, F::DinheiroDireita, u"VALOR_TOTAL"},
        {52, 2, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {52, 50, F::Texto, u"TIPO_FRETE"},
        {52, 65, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {54, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {54, 44, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {54, 62, F::Texto, u"UF_TRANSPORTADORA"},
        {54, 66, F::Texto, u"IE_TRANSPORTADORA"},
        {56, 6, F::Texto, u"QUANTIDADE_VOLUMES"},
        {56, 19, F::Texto, u"ESPECIE_VOLUMES"},
        {56, 56, F::DinheiroDireita, u"PESO_BRUTO"},
        {56, 70, F::DinheiroDireita, u"PESO_LIQUIDO"},
        {69, 71, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
    };
    return l;
}

} // namespace impressao_suvrila

const TEsquemaNotaEntrada& LayoutSuvrila()
{
    static const TEsquemaNotaEntrada layout = impressao_suvrila::suvrila();
    return layout;
}

void ImprimeNotaEntradaSuvrila(QObject* /*Owner*/, charprint::Printer& RDprint,
                               double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeEsquemaNotaEntrada(LayoutSuvrila(), RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
