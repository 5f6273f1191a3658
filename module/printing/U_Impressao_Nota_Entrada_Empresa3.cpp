#include "module/printing/U_Impressao_Nota_Entrada_Empresa3.h"

#include "module/printing/U_Esquema_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace impressao_empresa3 {

using F = TFormato;

TEsquemaNotaEntrada empresa3()
{
    TEsquemaNotaEntrada l;
    l.Familia = TFamiliaEsquema::Fornecedor;
    l.Programa = l.ProgramaItens = l.ProgramaMarca = u"/*PRG#7783*/"_s;
    l.Itens = TItensEsquema::Classificacao;
    l.Linhas = 86;
    l.Colunas = 160;
    l.LPP = Oito;
    l.Fonte = S20cpp;
    l.UsaGerenciadorImpr = true;
    l.MarcaXX = TPosicao{7, 116, F::Literal, u"XX"};
    l.Cabecalho = {
        {5, 116, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {12, 1, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {12, 6, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {15, 1, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {15, 96, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {15, 136, F::Texto, u"DATA_EMISSAO"},
        {17, 1, F::Texto, u"ENDERECO_FORNECEDOR"},
        {17, 112, F::Texto, u"CEP_FORNECEDOR"},
        {17, 136, F::Texto, u"DATA_ENTRADA"},
        {19, 1, F::Texto, u"CIDADE_FORNECEDOR"},
        {19, 63, F::Texto, u"FONE_FORNECEDOR"},
        {19, 89, F::Texto, u"UF_FORNECEDOR"},
        {19, 96, F::Texto, u"IE_FORNECEDOR"},
    };
    l.ExtensoLinha = 22;
    l.ExtensoColuna = 58;
    l.Titulos = TTitulosEsquema::Tabela;
    l.LinhasTitulos = {22, 23};
    l.ColunasTitulos = {1, 40, 22};
    l.PrimeiraLinhaItem = 30;
    l.ColunasItem = {
        {1, u"CODIGO_MATERIAL"},
        {11, u"DESCRICAO", nullptr, 40},
        {65, u"CODIGO_CLASSIFICACAO"},
        {70, u"CODIGO_SITUACAO_TRIBUTARIA"},
        {77, u"UNIDADE_ENTRADA"},
        {87, u"QUANTIDADE_UND", u"00#.###"},
        {97, u"VALOR_UNITARIO", u"###,###,##0.00", 0, 10},
        {119, u"VALOR_TOTAL", u"###,###,##0.00", 0, 10},
        {131, u"ALIQUOTA_ICMS", u"#0.0"},
    };
    l.Observacao = TObservacaoEsquema::Pedacos;
    l.ObservacaoColuna = 11;
    l.ObservacaoLargura = 80;
    l.ObservacaoBranco = false;
    l.Limite = 20;
    l.LimiteComObservacao = true;
    l.Rodape = {
        {66, 19, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {66, 48, F::Dinheiro, u"VALOR_ICMS"},
        {66, 77, F::Literal, u"0,00"},
        {66, 104, F::Literal, u"0,00"},
        {66, 133, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {68, 19, F::Dinheiro, u"FRETE"},
        {68, 48, F::Literal, u"0,00"},
        {68, 77, F::Literal, u"0,00"},
        {68, 104, F::Dinheiro, u"VALOR_IPI"},
        {68, 133, F::DinheiroDireita, u"VALOR_TOTAL"},
        {71, 2, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {71, 85, F::Texto, u"TIPO_FRETE"},
        {71, 90, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {71, 126, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {73, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {73, 90, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {73, 105, F::Texto, u"UF_TRANSPORTADORA"},
        {73, 126, F::Texto, u"IE_TRANSPORTADORA"},
        {75, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {75, 20, F::Texto, u"ESPECIE_VOLUMES"},
        {75, 106, F::DinheiroDireita, u"PESO_BRUTO"},
        {75, 133, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    return l;
}

} // namespace impressao_empresa3

const TEsquemaNotaEntrada& LayoutEmpresa3()
{
    static const TEsquemaNotaEntrada layout = impressao_empresa3::empresa3();
    return layout;
}

void ImprimeNotaEntradaEmpresa3(QObject* /*Owner*/, charprint::Printer& RDprint,
                                double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeEsquemaNotaEntrada(LayoutEmpresa3(), RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

TEsquemaNotaEntrada EsquemaGemeasEmpresa3()
{
    TEsquemaNotaEntrada l;
    l.Familia = TFamiliaEsquema::Fornecedor;
    l.Programa = l.ProgramaMarca = u"/*PRG#7873*/"_s;
    l.ProgramaItens = u"/*PRG#7783*/"_s;
    l.Colunas = 160;
    l.LPP = Oito;
    l.Fonte = S20cpp;
    l.UsaGerenciadorImpr = true;
    l.Observacao = TObservacaoEsquema::Pedacos;
    l.ObservacaoColuna = 22;
    l.ObservacaoLargura = 133;
    l.ObservacaoBranco = true;
    l.Limite = 20;
    l.LimiteComObservacao = true;
    return l;
}

void ImprimeGemeaEmpresa3(const TEsquemaNotaEntrada& Layout, QObject* Owner, charprint::Printer& RDprint,
                          double SEQUENCIAL_NOTA_ENTRADA)
{
    // The company-3 form's own stop (the limit, an error) reaches the caller
    // as it is; after its print the call returns normally.
    if (EmpresaNotaEntrada(SEQUENCIAL_NOTA_ENTRADA) == 3) {
        ImprimeNotaEntradaEmpresa3(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
        return;
    }
    ImprimeEsquemaNotaEntrada(Layout, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
