#include "module/printing/U_Impressao_Quibrera.h"

#include "module/printing/U_Layout_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace impressao_quibrera {

using F = TFormato;
using FI = TFormatoItem;

TLayoutNotaEntrada principal()
{
    TLayoutNotaEntrada l;
    l.Programa = u"/*PRG#7783*/"_s;
    l.Cliente = true;
    l.Fonte = S20cpp;
    l.Colunas = 160;
    l.Linhas = 86;
    l.LPP = Oito;
    l.Cabecalho = {
        {4, 117, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {6, 116, F::Literal, u"XX"},
        {12, 1, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {12, 51, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {16, 1, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {16, 96, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {16, 140, F::Texto, u"DATA_EMISSAO"},
        {19, 1, F::Texto, u"ENDERECO_FORNECEDOR"},
        {19, 112, F::Texto, u"CEP_FORNECEDOR"},
        {19, 140, F::Texto, u"DATA_ENTRADA"},
        {21, 1, F::Texto, u"CIDADE_FORNECEDOR"},
        {21, 61, F::Texto, u"FONE_FORNECEDOR"},
        {21, 89, F::Texto, u"UF_FORNECEDOR"},
        {21, 96, F::Texto, u"IE_FORNECEDOR"},
        {21, 140, F::Texto, u"HORA_ENTRADA"},
    };
    l.Extenso = true;
    l.ExtensoLinha = 27;
    l.ExtensoColuna = 14;
    l.ModoParcelas = TModoParcelas::Linhas;
    l.ColunasBloco = {{101, 123, 145}};
    l.MaximoParcelas = 3;
    l.ItemLinha = 32;
    l.ColunasItem = {
        {1, FI::Texto, u"CODIGO_MATERIAL"},
        {11, FI::Descricao, u"DESCRICAO"},
        {84, FI::Texto, u"UNIDADE_ENTRADA"},
        {97, FI::Quantidade, u"QUANTIDADE_UND"},
        {113, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {135, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {149, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.ObservacaoLargura = 80;
    l.ObservacaoColuna = 11;
    l.Limite = 20;
    l.Rodape = {
        {56, 19, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {56, 50, F::Dinheiro, u"VALOR_ICMS"},
        {56, 85, F::Literal, u"0,00"},
        {56, 115, F::Literal, u"0,00"},
        {56, 145, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {59, 19, F::Dinheiro, u"FRETE"},
        {59, 50, F::Literal, u"0,00"},
        {59, 85, F::Literal, u"0,00"},
        {59, 115, F::Dinheiro, u"VALOR_IPI"},
        {59, 145, F::DinheiroDireita, u"VALOR_TOTAL"},
        {63, 2, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {63, 95, F::Texto, u"TIPO_FRETE"},
        {63, 100, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {63, 126, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {65, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {65, 90, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {65, 120, F::Texto, u"UF_TRANSPORTADORA"},
        {65, 126, F::Texto, u"IE_TRANSPORTADORA"},
        {68, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {68, 20, F::Texto, u"ESPECIE_VOLUMES"},
        {68, 120, F::DinheiroDireita, u"PESO_BRUTO"},
        {68, 146, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    return l;
}

TLayoutNotaEntrada pelmora()
{
    TLayoutNotaEntrada l;
    l.Programa = u"/*PRG#7783*/"_s;
    l.Cliente = true;
    l.Fonte = S20cpp;
    l.Colunas = 150;
    l.Linhas = 96;
    l.LPP = Oito;
    l.Cabecalho = {
        {3, 100, F::Literal, u"XX"},
        {3, 120, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {8, 5, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {8, 48, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {11, 5, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {11, 92, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {11, 123, F::Texto, u"DATA_EMISSAO"},
        {13, 5, F::Texto, u"ENDERECO_FORNECEDOR"},
        {13, 104, F::Texto, u"CEP_FORNECEDOR"},
        {13, 123, F::Texto, u"DATA_ENTRADA"},
        {15, 5, F::Texto, u"CIDADE_FORNECEDOR"},
        {15, 61, F::Texto, u"FONE_FORNECEDOR"},
        {15, 83, F::Texto, u"UF_FORNECEDOR"},
        {15, 92, F::Texto, u"IE_FORNECEDOR"},
        {15, 123, F::Texto, u"HORA_ENTRADA"},
    };
    l.ModoParcelas = TModoParcelas::Tabela;
    l.ColunasBloco = {{12, 38, 57}, {79, 104, 123}};
    l.LugaresParcela = {{17, 0}, {17, 1}, {18, 0}, {18, 1}, {19, 1}};
    l.ItemLinha = 21;
    l.ColunasItem = {
        {9, FI::Texto, u"CODIGO_MATERIAL"},
        {16, FI::Descricao, u"DESCRICAO"},
        {82, FI::Texto, u"UNIDADE_ENTRADA"},
        {91, FI::Quantidade, u"QUANTIDADE_UND"},
        {104, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {122, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {134, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.ObservacaoLargura = 122;
    l.ObservacaoColuna = 16;
    l.Limite = 20;
    l.Rodape = {
        {43, 21, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {43, 46, F::Dinheiro, u"VALOR_ICMS"},
        {43, 75, F::Literal, u"0,00"},
        {43, 101, F::Literal, u"0,00"},
        {43, 126, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {45, 21, F::Dinheiro, u"FRETE"},
        {45, 46, F::Literal, u"0,00"},
        {45, 75, F::Literal, u"0,00"},
        {45, 101, F::Dinheiro, u"VALOR_IPI"},
        {45, 126, F::DinheiroDireita, u"VALOR_TOTAL"},
        {48, 5, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {48, 89, F::Texto, u"TIPO_FRETE"},
        {48, 92, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {48, 120, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {50, 5, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {50, 74, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {50, 102, F::Texto, u"UF_TRANSPORTADORA"},
        {50, 120, F::Texto, u"IE_TRANSPORTADORA"},
        {52, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {52, 32, F::Texto, u"ESPECIE_VOLUMES"},
        {52, 100, F::DinheiroDireita, u"PESO_BRUTO"},
        {52, 120, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    l.CanhotoNumero = TPosicao{66, 118, F::Numero, u"NOTA_ENTRADA", 0, expandido, true};
    l.CanhotoItemLinha = 71;
    l.CanhotoColunas = {
        {9, FI::Texto, u"CODIGO_MATERIAL"},         {17, FI::Descricao, u"DESCRICAO"},
        {101, FI::Quantidade, u"QUANTIDADE_UND"},   {108, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {122, FI::DinheiroDireita, u"VALOR_TOTAL"},
    };
    return l;
}

// Built like the Pelmora form, with its own places.
TLayoutNotaEntrada castruna()
{
    TLayoutNotaEntrada l = pelmora();
    l.Programa = u"/*PRG#7921*/"_s;
    l.ProgramaParcelas = u"/*PRG#7921*/"_s;
    l.Cabecalho = {
        {2, 85, F::Literal, u"XX"},
        {2, 120, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {7, 5, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {7, 47, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {10, 5, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {11, 88, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {11, 123, F::Texto, u"DATA_EMISSAO"},
        {12, 5, F::Texto, u"ENDERECO_FORNECEDOR"},
        {13, 81, F::Texto, u"BAIRRO_FORNECEDOR"},
        {13, 104, F::Texto, u"CEP_FORNECEDOR"},
        {13, 123, F::Texto, u"DATA_ENTRADA"},
        {14, 5, F::Texto, u"CIDADE_FORNECEDOR"},
        {15, 61, F::Texto, u"FONE_FORNECEDOR"},
        {15, 81, F::Texto, u"UF_FORNECEDOR"},
        {15, 92, F::Texto, u"IE_FORNECEDOR"},
        {15, 123, F::Texto, u"HORA_ENTRADA"},
    };
    l.LugaresParcela = {{17, 0}, {17, 1}, {18, 0}, {18, 1}};
    l.ItemLinha = 20;
    l.ColunasItem = {
        {6, FI::Texto, u"CODIGO_MATERIAL"},
        {16, FI::Descricao, u"DESCRICAO"},
        {87, FI::Texto, u"UNIDADE_ENTRADA"},
        {72, FI::Quantidade, u"QUANTIDADE_UND"},
        {100, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {118, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {133, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.Rodape = {
        {39, 21, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {39, 46, F::Dinheiro, u"VALOR_ICMS"},
        {39, 75, F::Literal, u"0,00"},
        {39, 101, F::Literal, u"0,00"},
        {39, 126, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {41, 21, F::Dinheiro, u"FRETE"},
        {41, 46, F::Literal, u"0,00"},
        {41, 75, F::Literal, u"0,00"},
        {41, 101, F::Dinheiro, u"VALOR_IPI"},
        {41, 126, F::DinheiroDireita, u"VALOR_TOTAL"},
        {44, 5, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {45, 89, F::Texto, u"TIPO_FRETE"},
        {45, 92, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {45, 118, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {46, 5, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {47, 74, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {47, 102, F::Texto, u"UF_TRANSPORTADORA"},
        {47, 120, F::Texto, u"IE_TRANSPORTADORA"},
        {48, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {48, 32, F::Texto, u"ESPECIE_VOLUMES"},
        {49, 100, F::DinheiroDireita, u"PESO_BRUTO"},
        {49, 120, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    l.CanhotoNumero = TPosicao{64, 118, F::Numero, u"NOTA_ENTRADA", 0, expandido, true};
    l.CanhotoColunas.clear();
    return l;
}

} // namespace impressao_quibrera

const TLayoutNotaEntrada& LayoutQuibrera()
{
    static const TLayoutNotaEntrada layout = impressao_quibrera::principal();
    return layout;
}

const TLayoutNotaEntrada& LayoutQuibreraPelmora()
{
    static const TLayoutNotaEntrada layout = impressao_quibrera::pelmora();
    return layout;
}

const TLayoutNotaEntrada& LayoutQuibreraCastruna()
{
    static const TLayoutNotaEntrada layout = impressao_quibrera::castruna();
    return layout;
}

void ImprimeNotaEntradaQuibreraPelmora(QObject* Owner, charprint::Printer& RDprint,
                                       double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeLayoutNotaEntrada(LayoutQuibreraPelmora(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

void ImprimeNotaEntradaQuibreraCastruna(QObject* Owner, charprint::Printer& RDprint,
                                        double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeLayoutNotaEntrada(LayoutQuibreraCastruna(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

void ImprimeNotaEntradaQuibrera(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    switch (EmpresaNotaEntrada(SEQUENCIAL_NOTA_ENTRADA)) {
    case 4:
        ImprimeNotaEntradaQuibreraPelmora(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
        return;
    case 5:
        ImprimeNotaEntradaQuibreraCastruna(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
        return;
    default:
        ImprimeLayoutNotaEntrada(LayoutQuibrera(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
    }
}
