#include "module/printing/U_Impressao_Nota_Entrada_Vintelo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/printing/U_Esquema_Nota_Entrada.h"
#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace impressao_vintelo {

using F = TFormato;

TEsquemaNotaEntrada vintelo()
{
    TEsquemaNotaEntrada l;
    l.Familia = TFamiliaEsquema::Fornecedor;
    l.Itens = TItensEsquema::ValorProprio;
    l.Linhas = 72;
    l.Colunas = 170;
    l.LPP = Seis;
    l.Fonte = S20cpp;
    l.SetupAposAbrir = true;
    l.MarcaXX = TPosicao{8, 119, F::Literal, u"XX"};
    l.Cabecalho = {
        {7, 150, F::Numero, u"NOTA_ENTRADA", 0, comp12, true},
        {14, 8, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {14, 52, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {17, 9, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {17, 115, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {17, 150, F::Texto, u"DATA_EMISSAO"},
        {19, 9, F::Texto, u"ENDERECO_FORNECEDOR"},
        {19, 128, F::Texto, u"CEP_FORNECEDOR"},
        {19, 150, F::Texto, u"DATA_ENTRADA"},
        {21, 9, F::Texto, u"CIDADE_FORNECEDOR"},
        {21, 70, F::Texto, u"FONE_FORNECEDOR"},
        {21, 98, F::Texto, u"UF_FORNECEDOR"},
        {21, 120, F::Texto, u"IE_FORNECEDOR"},
    };
    l.Titulos = TTitulosEsquema::Corrido;
    l.TituloLinha = 24;
    l.TituloColuna = 9;
    l.PrimeiraLinhaItem = 28;
    l.ColunasItem = {
        {6, u"CODIGO_MATERIAL"},
        {18, u"DESCRICAO", nullptr, 40},
        {91, u"CODIGO_SITUACAO_TRIBUTARIA"},
        {99, u"UNIDADE_ENTRADA"},
        {110, u"QUANTIDADE_UND", u"00#.###", 0, 0, false, false},
        {122, u"VALOR_UNITARIO", u"###,###,##0.00", 0, 10, false, false},
        {148, u"VALOR_TOTAL", u"###,###,##0.00", 0, 10, false, false},
        {159, u"ALIQUOTA_ICMS", u"##0.00", 0, 0, false, false},
    };
    l.Observacao = TObservacaoEsquema::Fixa;
    l.ObservacaoLinha = 41;
    l.ObservacaoColuna = 7;
    l.ObservacaoLargura = 80;
    l.ObservacaoJunta = false;
    l.Limite = 13;
    l.Rodape = {
        {45, 26, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {45, 60, F::Dinheiro, u"VALOR_ICMS"},
        {45, 90, F::Literal, u"0,00"},
        {45, 120, F::Literal, u"0,00"},
        {45, 148, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {47, 26, F::Dinheiro, u"FRETE"},
        {47, 60, F::Literal, u"0,00"},
        {47, 90, F::Literal, u"0,00"},
        {47, 120, F::Dinheiro, u"VALOR_IPI"},
        {47, 148, F::DinheiroDireita, u"VALOR_TOTAL"},
        {50, 9, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {50, 92, F::Texto, u"TIPO_FRETE"},
        {50, 103, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {50, 138, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {52, 9, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {52, 79, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {52, 122, F::Texto, u"UF_TRANSPORTADORA"},
        {52, 138, F::Texto, u"IE_TRANSPORTADORA"},
        {54, 20, F::Texto, u"QUANTIDADE_VOLUMES"},
        {54, 34, F::Texto, u"ESPECIE_VOLUMES"},
        {54, 130, F::DinheiroDireita, u"PESO_BRUTO"},
        {54, 152, F::DinheiroDireita, u"PESO_LIQUIDO"},
        {68, 107, F::Numero, u"NOTA_ENTRADA", 0, comp12, true},
    };
    return l;
}

// The company's IMPRIME_TIPO_NOTA; 0 without a parameters row.
int imprimeTipoNota(double Empresa)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.Add(u"SELECT * FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(Empresa);
    q.Open();
    return q.IsEmpty() ? 0 : int(q.FieldByName(u"IMPRIME_TIPO_NOTA"_s).AsInteger());
}

} // namespace impressao_vintelo

const TEsquemaNotaEntrada& LayoutVintelo()
{
    static const TEsquemaNotaEntrada layout = impressao_vintelo::vintelo();
    return layout;
}

void ImprimeNotaEntradaVintelo(QObject* /*Owner*/, charprint::Printer& RDprint,
                               double SEQUENCIAL_NOTA_ENTRADA)
{
    TImpressaoEsquema impressao;
    impressao.ImprimeMarcaXX = [](const db::Dataset& Cab) {
        const int tipo = impressao_vintelo::imprimeTipoNota(Cab.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat());
        return tipo == 2 || tipo == 3;
    };
    ImprimeEsquemaNotaEntrada(LayoutVintelo(), RDprint, SEQUENCIAL_NOTA_ENTRADA, impressao);
}
