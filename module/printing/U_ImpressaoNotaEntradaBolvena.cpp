#include "module/printing/U_ImpressaoNotaEntradaBolvena.h"

#include "module/printing/U_Esquema_Nota_Entrada.h"
#include "module/printing/U_Impressao_Nota_Entrada_Empresa3.h"

using namespace Qt::StringLiterals;

namespace impressao_bolvena {

using F = TFormato;

TEsquemaNotaEntrada bolvena()
{
    TEsquemaNotaEntrada l = EsquemaGemeasEmpresa3();
    l.Linhas = 100;
    l.Cabecalho = {
        {1, 127, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {11, 12, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {11, 59, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {15, 12, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {15, 114, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {15, 149, F::Texto, u"DATA_EMISSAO"},
        {17, 12, F::Texto, u"ENDERECO_FORNECEDOR"},
        {17, 89, F::Texto, u"BAIRRO_FORNECEDOR"},
        {17, 121, F::Texto, u"CEP_FORNECEDOR"},
        {17, 149, F::Texto, u"DATA_ENTRADA"},
        {20, 12, F::Texto, u"CIDADE_FORNECEDOR"},
        {20, 66, F::Texto, u"FONE_FORNECEDOR"},
        {20, 98, F::Texto, u"UF_FORNECEDOR"},
        {20, 106, F::Texto, u"IE_FORNECEDOR"},
    };
    l.PrimeiraLinhaItem = 26;
    l.ColunasItem = {
        {11, u"CODIGO_MATERIAL"},
        {21, u"DESCRICAO", nullptr, 40},
        {99, u"UNIDADE_ENTRADA"},
        {109, u"QUANTIDADE_UND", u"00#.###"},
        {124, u"VALOR_UNITARIO", u"###,###,##0.00", 0, 10},
        {145, u"VALOR_TOTAL", u"###,###,##0.00", 0, 10},
        {157, u"ALIQUOTA_ICMS", u"#0.0"},
    };
    l.Rodape = {
        {58, 23, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {58, 52, F::Dinheiro, u"VALOR_ICMS"},
        {58, 83, F::Literal, u"0,00"},
        {58, 111, F::Literal, u"0,00"},
        {58, 141, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {61, 23, F::Dinheiro, u"FRETE"},
        {61, 52, F::Literal, u"0,00"},
        {61, 83, F::Literal, u"0,00"},
        {61, 111, F::Dinheiro, u"VALOR_IPI"},
        {61, 141, F::DinheiroDireita, u"VALOR_TOTAL"},
        {65, 12, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {65, 102, F::Texto, u"TIPO_FRETE"},
        {65, 107, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {65, 133, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {67, 12, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {67, 87, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {67, 128, F::Texto, u"UF_TRANSPORTADORA"},
        {67, 133, F::Texto, u"IE_TRANSPORTADORA"},
        {70, 15, F::Texto, u"QUANTIDADE_VOLUMES"},
        {70, 28, F::Texto, u"ESPECIE_VOLUMES"},
        {70, 120, F::DinheiroDireita, u"PESO_BRUTO"},
        {70, 145, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    return l;
}

} // namespace impressao_bolvena

const TEsquemaNotaEntrada& LayoutBolvena()
{
    static const TEsquemaNotaEntrada layout = impressao_bolvena::bolvena();
    return layout;
}

void ImprimeNotaEntradaBolvena(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeGemeaEmpresa3(LayoutBolvena(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
