#include "module/printing/U_Impressao_Tolvemar.h"

#include "module/printing/U_Layout_Continuo.h"
#include "platform/db/Dataset.h"

using namespace Qt::StringLiterals;

namespace impressao_tolvemar {

using F = TFormato;
using FI = TFormatoItem;

// The client and the total again at the foot of the last page.
void linhaDoPe(TRDprint& RDprint, const db::Dataset& Cab)
{
    const QString cliente = u"Cliente: "_s + Cab.FieldByName(u"RAZAO_SOCIAL_FORNECEDOR"_s).AsString();
    RDprint.Imp(83, 35, cliente.left(60));
    RDprint.Imp(83, 100, u"Valor Total: "_s + FormataDinheiro(Cab.FieldByName(u"VALOR_TOTAL"_s).AsFloat()));
}

TLayoutContinuo tolvemar()
{
    TLayoutContinuo l;
    l.Colunas = 165;
    l.PrimeiraLinha = 23;
    l.Capacidade = 32;
    l.ObservacaoColuna = 11;
    l.Cabecalho = {
        {3, 126, F::Literal, u"XX"},
        {2, 147, F::Numero, u"NOTA_ENTRADA", 0, negrito | comp12, true},
        {83, 147, F::Numero, u"NOTA_ENTRADA", 0, comp12, true},
        {9, 1, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40, comp17, true},
        {9, 61, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {12, 1, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {12, 108, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {12, 142, F::Texto, u"DATA_EMISSAO"},
        {14, 142, F::Texto, u"DATA_ENTRADA"},
        {14, 1, F::Texto, u"ENDERECO_FORNECEDOR"},
        {14, 120, F::Texto, u"CEP_FORNECEDOR"},
        {14, 84, F::Texto, u"BAIRRO_FORNECEDOR"},
        {16, 1, F::Texto, u"CIDADE_FORNECEDOR"},
        {16, 72, F::Texto, u"FONE_FORNECEDOR"},
        {16, 101, F::Texto, u"UF_FORNECEDOR"},
        {16, 107, F::Texto, u"IE_FORNECEDOR"},
        {16, 142, F::Texto, u"HORA_ENTRADA"},
    };
    l.ColunasItem = {
        {2, FI::Texto, u"CODIGO_MATERIAL"},
        {11, FI::Descricao, u"DESCRICAO"},
        {79, FI::Texto, u"UNIDADE_ENTRADA"},
        {86, FI::Quantidade, u"QUANTIDADE_UND"},
        {105, FI::DinheiroDireita, u"VALOR_UNITARIO"},
        {137, FI::DinheiroDireita, u"VALOR_TOTAL"},
        {149, FI::Aliquota, u"ALIQUOTA_ICMS"},
    };
    l.Rodape = {
        {59, 17, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {59, 45, F::Dinheiro, u"VALOR_ICMS"},
        {59, 83, F::Literal, u"0,00"},
        {59, 115, F::Literal, u"0,00"},
        {59, 145, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {61, 17, F::Dinheiro, u"FRETE"},
        {61, 45, F::Literal, u"0,00"},
        {61, 83, F::Literal, u"0,00"},
        {61, 115, F::Dinheiro, u"VALOR_IPI"},
        {61, 145, F::DinheiroDireita, u"VALOR_TOTAL"},
        {64, 3, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {64, 101, F::Texto, u"TIPO_FRETE"},
        {64, 107, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {64, 135, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {66, 3, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {66, 76, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {66, 129, F::Texto, u"UF_TRANSPORTADORA"},
        {66, 135, F::Texto, u"IE_TRANSPORTADORA"},
        {68, 11, F::Texto, u"QUANTIDADE_VOLUMES"},
        {68, 27, F::Texto, u"ESPECIE_VOLUMES"},
        {68, 123, F::DinheiroDireita, u"PESO_BRUTO"},
        {68, 149, F::DinheiroDireita, u"PESO_LIQUIDO"},
    };
    l.RodapeProprio = linhaDoPe;
    AnulaCaixas(l.Anulados, 59, {17, 50, 82, 115, 150});
    AnulaCaixas(l.Anulados, 61, {17, 50, 115, 150});
    AnulaCaixas(l.Anulados, 64, {3, 107, 135});
    AnulaCaixas(l.Anulados, 64, {101}, u"*");
    AnulaCaixas(l.Anulados, 66, {3, 76, 135});
    AnulaCaixas(l.Anulados, 66, {129}, u"**");
    AnulaCaixas(l.Anulados, 68, {5, 27, 125, 150});
    AnulaCaixas(l.Anulados, 68, {55, 76}, u"*****");
    return l;
}

} // namespace impressao_tolvemar

const TLayoutContinuo& LayoutTolvemar()
{
    static const TLayoutContinuo layout = impressao_tolvemar::tolvemar();
    return layout;
}

void ImprimeNotaEntradaTolvemar(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    // The company is looked up for its warning only: every invoice prints here.
    EmpresaNotaContinuo(SEQUENCIAL_NOTA_ENTRADA);
    ImprimeLayoutContinuo(LayoutTolvemar(), Owner, RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
