#include "module/printing/U_Impressao_Quibrera_Continuo.h"

#include "module/printing/U_Impressao_Quibrera.h"
#include "module/printing/U_Layout_Continuo.h"

using namespace Qt::StringLiterals;

namespace impressao_quibrera_continuo {

using F = TFormato;
using FI = TFormatoItem;

TLayoutContinuo continuo()
{
    TLayoutContinuo l;
    l.Colunas = 160;
    l.PrimeiraLinha = 27;
    l.Capacidade = 25;
    l.ObservacaoColuna = 11;
    l.Cabecalho = {
        {3, 122, F::Literal, u"XX"},
        {4, 147, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {84, 147, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {10, 2, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {10, 55, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {13, 2, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {13, 104, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {13, 150, F::Texto, u"DATA_EMISSAO"},
        {15, 2, F::Texto, u"ENDERECO_FORNECEDOR"},
        {15, 119, F::Texto, u"CEP_FORNECEDOR"},
        {15, 150, F::Texto, u"DATA_ENTRADA"},
        {17, 2, F::Texto, u"CIDADE_FORNECEDOR"},
        {17, 64, F::Texto, u"FONE_FORNECEDOR"},
        {17, 93, F::Texto, u"UF_FORNECEDOR"},
        {17, 103, F::Texto, u"IE_FORNECEDOR"},
        {17, 150, F::Texto, u"HORA_ENTRADA"},
    };
    l.ColunasItem = {
        {2, FI::Texto, u"CODIGO_MATERIAL"},
        {14, FI::Descricao, u"DESCRICAO"},
        {89, FI::Texto, u"UNIDADE_ENTRADA"},
        {100, FI::Quantidade, u"QUANTIDADE_UND"},
        {120, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {140, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {153, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.Rodape = {
        {57, 17, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {57, 50, F::Dinheiro, u"VALOR_ICMS"},
        {57, 85, F::Literal, u"0,00"},
        {57, 115, F::Literal, u"0,00"},
        {57, 145, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {59, 17, F::Dinheiro, u"FRETE"},
        {59, 50, F::Literal, u"0,00"},
        {59, 85, F::Literal, u"0,00"},
        {59, 115, F::Dinheiro, u"VALOR_IPI"},
        {59, 145, F::DinheiroDireita, u"VALOR_TOTAL"},
        {63, 3, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {63, 99, F::Texto, u"TIPO_FRETE"},
        {63, 107, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {63, 133, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {65, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {65, 96, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {65, 126, F::Texto, u"UF_TRANSPORTADORA"},
        {65, 133, F::Texto, u"IE_TRANSPORTADORA"},
        {67, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {67, 23, F::Texto, u"ESPECIE_VOLUMES"},
        {67, 125, F::DinheiroDireita, u"PESO_BRUTO"},
        {67, 149, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    AnulaCaixas(l.Anulados, 57, {17, 50, 85, 115, 145});
    AnulaCaixas(l.Anulados, 59, {17, 50, 85, 115, 145});
    AnulaCaixas(l.Anulados, 63, {2, 107, 133});
    AnulaCaixas(l.Anulados, 63, {99}, u"*");
    AnulaCaixas(l.Anulados, 65, {2, 96, 133});
    AnulaCaixas(l.Anulados, 65, {126}, u"**");
    AnulaCaixas(l.Anulados, 67, {5, 23, 126, 151});
    return l;
}

TLayoutContinuo sarquito()
{
    TLayoutContinuo l;
    l.Colunas = 165;
    l.PrimeiraLinha = 27;
    l.Capacidade = 24;
    l.ObservacaoColuna = 10;
    l.Cabecalho = {
        {3, 122, F::Literal, u"XX"},
        {1, 147, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {81, 147, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {9, 2, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40, comp20, true},
        {9, 48, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {13, 3, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {13, 104, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {13, 150, F::Texto, u"DATA_EMISSAO"},
        {16, 3, F::Texto, u"ENDERECO_FORNECEDOR"},
        {16, 119, F::Texto, u"CEP_FORNECEDOR"},
        {16, 150, F::Texto, u"DATA_ENTRADA"},
        {19, 3, F::Texto, u"CIDADE_FORNECEDOR"},
        {19, 66, F::Texto, u"FONE_FORNECEDOR"},
        {19, 95, F::Texto, u"UF_FORNECEDOR"},
        {19, 103, F::Texto, u"IE_FORNECEDOR"},
        {19, 150, F::Texto, u"HORA_ENTRADA"},
    };
    l.ColunasItem = {
        {1, FI::Texto, u"CODIGO_MATERIAL"},           {10, FI::Descricao, u"DESCRICAO"},
        {75, FI::Texto, u"UNIDADE_ENTRADA"},          {79, FI::Quantidade, u"QUANTIDADE_UND"},
        {88, FI::DinheiroDireita, u"VALOR_UNITARIO"}, {110, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {132, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.Rodape = {
        {53, 18, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {53, 45, F::Dinheiro, u"VALOR_ICMS"},
        {53, 80, F::Literal, u"0,00"},
        {53, 110, F::Literal, u"0,00"},
        {53, 145, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {56, 19, F::Dinheiro, u"FRETE"},
        {56, 45, F::Literal, u"0,00"},
        {56, 80, F::Literal, u"0,00"},
        {56, 110, F::Dinheiro, u"VALOR_IPI"},
        {56, 145, F::DinheiroDireita, u"VALOR_TOTAL"},
        {60, 3, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {60, 92, F::Texto, u"TIPO_FRETE"},
        {60, 98, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {60, 135, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {62, 3, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {62, 80, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {62, 119, F::Texto, u"UF_TRANSPORTADORA"},
        {62, 133, F::Texto, u"IE_TRANSPORTADORA"},
        {65, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {65, 23, F::Texto, u"ESPECIE_VOLUMES"},
        {65, 117, F::DinheiroDireita, u"PESO_BRUTO"},
        {65, 145, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    AnulaCaixas(l.Anulados, 53, {18, 45, 80, 110, 145});
    AnulaCaixas(l.Anulados, 56, {19, 45, 80, 110, 145});
    AnulaCaixas(l.Anulados, 60, {2, 98, 133});
    AnulaCaixas(l.Anulados, 60, {92}, u"*");
    AnulaCaixas(l.Anulados, 62, {3, 80, 133});
    AnulaCaixas(l.Anulados, 62, {119}, u"**");
    AnulaCaixas(l.Anulados, 65, {5, 23, 117, 145});
    return l;
}

TLayoutContinuo norvela()
{
    TLayoutContinuo l;
    l.Colunas = 165;
    l.UsaGerenciadorImpr = false;
    l.PrimeiraLinha = 25;
    l.Capacidade = 25;
    l.ObservacaoColuna = 11;
    l.Cabecalho = {
        {2, 122, F::Literal, u"XX"},
        {3, 147, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {83, 147, F::Numero, u"NOTA_ENTRADA", 0, expandido, true},
        {9, 3, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {9, 55, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {12, 3, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {12, 108, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {12, 150, F::Texto, u"DATA_EMISSAO"},
        {14, 3, F::Texto, u"ENDERECO_FORNECEDOR"},
        {14, 119, F::Texto, u"CEP_FORNECEDOR"},
        {14, 150, F::Texto, u"DATA_ENTRADA"},
        {16, 3, F::Texto, u"CIDADE_FORNECEDOR"},
        {16, 64, F::Texto, u"FONE_FORNECEDOR"},
        {16, 93, F::Texto, u"UF_FORNECEDOR"},
        {16, 103, F::Texto, u"IE_FORNECEDOR"},
        {16, 150, F::Texto, u"HORA_ENTRADA"},
    };
    l.ColunasItem = {
        {2, FI::Texto, u"CODIGO_MATERIAL"},
        {14, FI::Descricao, u"DESCRICAO"},
        {89, FI::Texto, u"UNIDADE_ENTRADA"},
        {61, FI::Quantidade, u"QUANTIDADE_UND"},
        {120, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {140, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {153, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.Rodape = {
        {52, 19, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {52, 50, F::Dinheiro, u"VALOR_ICMS"},
        {52, 85, F::Literal, u"0,00"},
        {52, 115, F::Literal, u"0,00"},
        {52, 145, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {54, 19, F::Dinheiro, u"FRETE"},
        {54, 50, F::Literal, u"0,00"},
        {54, 85, F::Literal, u"0,00"},
        {54, 115, F::Dinheiro, u"VALOR_IPI"},
        {54, 145, F::DinheiroDireita, u"VALOR_TOTAL"},
        {58, 3, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {58, 99, F::Texto, u"TIPO_FRETE"},
        {58, 107, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {58, 133, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {60, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {60, 100, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {60, 132, F::Texto, u"UF_TRANSPORTADORA"},
        {60, 138, F::Texto, u"IE_TRANSPORTADORA"},
        {62, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {62, 23, F::Texto, u"ESPECIE_VOLUMES"},
        {62, 125, F::DinheiroDireita, u"PESO_BRUTO"},
        {62, 149, F::DinheiroDireita, u"PESO_LIQUIDO"},
        // The number a third time, plain, on the last page only.
        {69, 108, F::Numero, u"NOTA_ENTRADA"},
    };
    AnulaCaixas(l.Anulados, 52, {19, 50, 85, 115, 145});
    AnulaCaixas(l.Anulados, 54, {19, 50, 85, 115, 145});
    AnulaCaixas(l.Anulados, 58, {2, 107, 133});
    AnulaCaixas(l.Anulados, 58, {99}, u"*");
    AnulaCaixas(l.Anulados, 60, {2, 96, 133});
    AnulaCaixas(l.Anulados, 60, {126}, u"**");
    AnulaCaixas(l.Anulados, 62, {5, 23, 125, 149});
    return l;
}

// The plants' invoices go to their own forms; true when one printed.
bool entregaAPlanta(QObject* Owner, charprint::Printer& RDprint, double Sequencial)
{
    switch (EmpresaNotaContinuo(Sequencial)) {
    case 4:
        ImprimeNotaEntradaQuibreraPelmora(Owner, RDprint, Sequencial);
        return true;
    case 5:
        ImprimeNotaEntradaQuibreraCastruna(Owner, RDprint, Sequencial);
        return true;
    default:
        return false;
    }
}

} // namespace impressao_quibrera_continuo

const TLayoutContinuo& LayoutQuibreraContinuo()
{
    static const TLayoutContinuo layout = impressao_quibrera_continuo::continuo();
    return layout;
}

const TLayoutContinuo& LayoutQuibreraSarquito()
{
    static const TLayoutContinuo layout = impressao_quibrera_continuo::sarquito();
    return layout;
}

const TLayoutContinuo& LayoutQuibreraNorvela()
{
    static const TLayoutContinuo layout = impressao_quibrera_continuo::norvela();
    return layout;
}

void ImprimeNotaEntradaQuibreraContinuo(QObject* Owner, charprint::Printer& RDprint,
                                        double SEQUENCIAL_NOTA_ENTRADA)
{
    if (!impressao_quibrera_continuo::entregaAPlanta(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA))
        ImprimeLayoutContinuo(LayoutQuibreraContinuo(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

void ImprimeNotaEntradaQuibreraSarquito(QObject* Owner, charprint::Printer& RDprint,
                                        double SEQUENCIAL_NOTA_ENTRADA)
{
    if (!impressao_quibrera_continuo::entregaAPlanta(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA))
        ImprimeLayoutContinuo(LayoutQuibreraSarquito(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

void ImprimeNotaEntradaQuibreraNorvela(QObject* Owner, charprint::Printer& RDprint,
                                       double SEQUENCIAL_NOTA_ENTRADA)
{
    if (!impressao_quibrera_continuo::entregaAPlanta(Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA))
        ImprimeLayoutContinuo(LayoutQuibreraNorvela(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
