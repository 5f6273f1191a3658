#include "module/printing/U_Impressao_Murdesa.h"

#include "module/printing/U_Layout_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace impressao_murdesa {

using F = TFormato;
using FI = TFormatoItem;

TLayoutNotaEntrada murdesa()
{
    TLayoutNotaEntrada l;
    l.Programa = u"/*PRG#7783*/"_s;
    l.Cliente = false;
    l.ComHora = false;
    l.Fonte = S20cpp;
    l.Colunas = 160;
    l.Linhas = 66;
    l.LPP = Seis;
    l.Cabecalho = {
        {4, 111, F::Literal, u"XX"},
        {4, 128, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {9, 1, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {9, 52, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {12, 1, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {12, 96, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {12, 138, F::Texto, u"DATA_EMISSAO"},
        {14, 1, F::Texto, u"ENDERECO_FORNECEDOR"},
        {14, 83, F::Texto, u"BAIRRO_FORNECEDOR"},
        {14, 111, F::Texto, u"CEP_FORNECEDOR"},
        {14, 138, F::Texto, u"DATA_ENTRADA"},
        {16, 1, F::Texto, u"CIDADE_FORNECEDOR"},
        {16, 68, F::Texto, u"FONE_FORNECEDOR"},
        {16, 89, F::Texto, u"UF_FORNECEDOR"},
        {16, 96, F::Texto, u"IE_FORNECEDOR"},
    };
    l.ModoParcelas = TModoParcelas::Fluxo;
    l.FluxoLinha = 18;
    l.FluxoColuna = 1;
    l.FluxoLimite = 146;
    l.FluxoEspaco = 10;
    l.ItemLinha = 21;
    l.ColunasItem = {
        {1, FI::Texto, u"CODIGO_MATERIAL"},
        {9, FI::Descricao, u"DESCRICAO"},
        {93, FI::Texto, u"UNIDADE_ENTRADA"},
        {97, FI::Quantidade, u"QUANTIDADE_UND"},
        {108, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {127, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {145, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.ObservacaoLargura = 80;
    l.ObservacaoColuna = 9;
    l.ObservacaoAposBranco = false;
    l.Limite = 13;
    l.Rodape = {
        {41, 19, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {41, 50, F::Dinheiro, u"VALOR_ICMS"},
        {41, 85, F::Literal, u"0,00"},
        {41, 115, F::Literal, u"0,00"},
        {41, 140, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {43, 19, F::Dinheiro, u"FRETE"},
        {43, 50, F::Literal, u"0,00"},
        {43, 85, F::Literal, u"0,00"},
        {43, 115, F::Dinheiro, u"VALOR_IPI"},
        {43, 140, F::DinheiroDireita, u"VALOR_TOTAL"},
        {46, 2, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {46, 73, F::Texto, u"TIPO_FRETE"},
        {46, 79, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {46, 105, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {48, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {48, 70, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {48, 97, F::Texto, u"UF_TRANSPORTADORA"},
        {48, 105, F::Texto, u"IE_TRANSPORTADORA"},
        {50, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {50, 20, F::Texto, u"ESPECIE_VOLUMES"},
        {50, 105, F::DinheiroDireita, u"PESO_BRUTO"},
        {50, 138, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    return l;
}

} // namespace impressao_murdesa

const TLayoutNotaEntrada& LayoutMurdesa()
{
    static const TLayoutNotaEntrada layout = impressao_murdesa::murdesa();
    return layout;
}

void ImprimeNotaEntradaMurdesa(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeLayoutNotaEntrada(LayoutMurdesa(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
