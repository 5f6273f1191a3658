#include "module/printing/U_Impressao_Nota_Entrada_Dorquesa.h"

#include "module/printing/U_Esquema_Nota_Entrada.h"
#include "module/printing/U_Impressao_Nota_Entrada_Empresa3.h"

using namespace Qt::StringLiterals;

namespace impressao_dorquesa {

using F = TFormato;

TEsquemaNotaEntrada dorquesa()
{
    TEsquemaNotaEntrada l = EsquemaGemeasEmpresa3();
    l.Linhas = 86;
    l.Cabecalho = {
        {6, 113, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {14, 12, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {14, 56, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {18, 12, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {18, 101, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {18, 140, F::Texto, u"DATA_EMISSAO"},
        {20, 12, F::Texto, u"ENDERECO_FORNECEDOR"},
        {20, 112, F::Texto, u"CEP_FORNECEDOR"},
        {20, 140, F::Texto, u"DATA_ENTRADA"},
        {23, 12, F::Texto, u"CIDADE_FORNECEDOR"},
        {23, 65, F::Texto, u"FONE_FORNECEDOR"},
        {23, 91, F::Texto, u"UF_FORNECEDOR"},
        {23, 98, F::Texto, u"IE_FORNECEDOR"},
    };
    l.PrimeiraLinhaItem = 29;
    l.ColunasItem = {
        {12, u"CODIGO_MATERIAL"},
        {22, u"DESCRICAO", nullptr, 40},
        {91, u"UNIDADE_ENTRADA"},
        {96, u"QUANTIDADE_UND", u"00#.###"},
        {109, u"VALOR_UNITARIO", u"###,###,##0.00", 0, 10},
        {133, u"VALOR_TOTAL", u"###,###,##0.00", 0, 10},
        {147, u"ALIQUOTA_ICMS", u"#0.0"},
    };
    l.Rodape = {
        {57, 23, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {57, 52, F::Dinheiro, u"VALOR_ICMS"},
        {57, 83, F::Literal, u"0,00"},
        {57, 111, F::Literal, u"0,00"},
        {57, 141, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {59, 23, F::Dinheiro, u"FRETE"},
        {59, 52, F::Literal, u"0,00"},
        {59, 83, F::Literal, u"0,00"},
        {59, 111, F::Dinheiro, u"VALOR_IPI"},
        {59, 141, F::DinheiroDireita, u"VALOR_TOTAL"},
        {63, 12, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {63, 93, F::Texto, u"TIPO_FRETE"},
        {63, 100, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {63, 126, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {65, 12, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {65, 85, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {65, 118, F::Texto, u"UF_TRANSPORTADORA"},
        {65, 124, F::Texto, u"IE_TRANSPORTADORA"},
        {68, 15, F::Texto, u"QUANTIDADE_VOLUMES"},
        {68, 38, F::Texto, u"ESPECIE_VOLUMES"},
        {68, 120, F::DinheiroDireita, u"PESO_BRUTO"},
        {68, 141, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    return l;
}

} // namespace impressao_dorquesa

const TEsquemaNotaEntrada& LayoutDorquesa()
{
    static const TEsquemaNotaEntrada layout = impressao_dorquesa::dorquesa();
    return layout;
}

void ImprimeNotaEntradaDorquesa(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeGemeaEmpresa3(LayoutDorquesa(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
