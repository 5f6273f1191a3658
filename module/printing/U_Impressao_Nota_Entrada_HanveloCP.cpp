#include "module/printing/U_Impressao_Nota_Entrada_HanveloCP.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/printing/U_Esquema_Nota_Entrada.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace impressao_hanvelo {

using F = TFormato;

const QString Programa = u"/*PRG #7591*/"_s;

TEsquemaNotaEntrada hanvelo()
{
    TEsquemaNotaEntrada l;
    l.Familia = TFamiliaEsquema::Fornecedor;
    l.Programa = l.ProgramaItens = l.ProgramaMarca = Programa;
    l.Linhas = 66;
    // The form's values reach column 157 (the dates at 148).
    l.Colunas = 160;
    l.LPP = Seis;
    l.Fonte = S20cpp;
    l.UsaGerenciadorImpr = false;
    l.MarcaXX = TPosicao{4, 124, F::Literal, u"XX"};
    l.Cabecalho = {
        {4, 144, F::Numero, u"NOTA_ENTRADA", 0, comp12, true},
        {9, 2, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {9, 49, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {12, 2, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {12, 104, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {12, 148, F::Texto, u"DATA_EMISSAO"},
        {14, 4, F::Texto, u"ENDERECO_FORNECEDOR"},
        {14, 124, F::Texto, u"CEP_FORNECEDOR"},
        {14, 148, F::Texto, u"DATA_ENTRADA"},
        {16, 4, F::Texto, u"CIDADE_FORNECEDOR"},
        {16, 66, F::Texto, u"FONE_FORNECEDOR"},
        {16, 95, F::Texto, u"UF_FORNECEDOR"},
        {16, 106, F::Texto, u"IE_FORNECEDOR"},
    };
    l.PrimeiraLinhaItem = 19;
    l.ColunasItem = {
        {2, u"CODIGO_MATERIAL"},
        {12, u"DESCRICAO", nullptr, 40},
        {81, u"UNIDADE_ENTRADA"},
        {87, u"QUANTIDADE_UND", u"00#.###"},
        {100, u"VALOR_UNITARIO", u"###,###,##0.00", 0, 10},
        {120, u"VALOR_TOTAL", u"###,###,##0.00", 0, 10},
        {136, u"ALIQUOTA_ICMS", u"#0.0"},
    };
    l.Observacao = TObservacaoEsquema::Fixa;
    l.ObservacaoLinha = 33;
    l.ObservacaoColuna = 7;
    l.ObservacaoLargura = 80;
    l.Limite = 13;
    l.Rodape = {
        {39, 12, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {39, 44, F::Dinheiro, u"VALOR_ICMS"},
        {39, 80, F::Literal, u"0,00"},
        {39, 110, F::Literal, u"0,00"},
        {39, 138, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {41, 12, F::Dinheiro, u"FRETE"},
        {41, 44, F::Literal, u"0,00"},
        {41, 80, F::Literal, u"0,00"},
        {41, 110, F::Dinheiro, u"VALOR_IPI"},
        {41, 138, F::DinheiroDireita, u"VALOR_TOTAL"},
        {44, 2, F::SemAcento, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {44, 99, F::Texto, u"TIPO_FRETE"},
        {44, 102, F::Texto, u"PLACA_CAMINHAO", 0, comp12, true},
        {44, 128, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {46, 2, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {46, 82, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {46, 120, F::Texto, u"UF_TRANSPORTADORA"},
        {46, 128, F::Texto, u"IE_TRANSPORTADORA"},
        {48, 12, F::Texto, u"QUANTIDADE_VOLUMES"},
        {48, 20, F::Texto, u"ESPECIE_VOLUMES"},
        {48, 116, F::DinheiroDireita, u"PESO_BRUTO"},
        {48, 142, F::DinheiroDireita, u"PESO_LIQUIDO"},
        {62, 144, F::Numero, u"NOTA_ENTRADA", 0, comp12, true},
    };
    return l;
}

// The next number of the company's invoices. No parameters row: refused.
double proximoNumero(double Empresa)
{
    // Whoever numbers next waits for this unit to end (on the embedded
    // engine the unit's writer transaction already holds the file).
    db::Query lock(&Banco());
    lock.SQL.Add(u"LOCK TABLE KORDA_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE"_s);
    lock.ExecSQL();

    db::Query q(&Banco());
    q.SQL.Add(u"SELECT "_s + Programa + u" NVL((SELECT MAX(NE.NOTA_ENTRADA)"_s);
    q.SQL.Add(u"                 FROM KORDA_MAT.NOTA_ENTRADA NE"_s);
    q.SQL.Add(u"                WHERE NE.CODIGO_EMPRESA = P.CODIGO_EMPRESA"_s);
    q.SQL.Add(u"                  AND NE.ORIGEM <> 'D'"_s);
    q.SQL.Add(u"                  AND ((P.CONTROLA_NUMERACAO_NOTA = 1"_s);
    q.SQL.Add(u"                        AND NE.ESPECIE = P.ESPECIE AND NE.SERIE = P.SERIE)"_s);
    q.SQL.Add(u"                    OR (NVL(P.CONTROLA_NUMERACAO_NOTA, 0) <> 1 AND NE.ESPECIE = 'NF'))),"_s);
    q.SQL.Add(u"            0) + 1 NOTA_ENTRADA"_s);
    q.SQL.Add(u"  FROM KORDA_VEN.PARAMETROS P"_s);
    q.SQL.Add(u" WHERE P.CODIGO_EMPRESA = :EMPRESA"_s);
    q.ParamByName(u"EMPRESA"_s).SetAsFloat(Empresa);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(QString::fromUtf16(MensagemHanveloSemParametros).arg(Empresa), ui::mtWarning,
                       ui::mbOK);
        rtl::Abort();
    }
    return q.FieldByName(u"NOTA_ENTRADA"_s).AsFloat();
}

void gravaNumero(double Sequencial, double Numero)
{
    db::Query q(&Banco());
    q.SQL.Add(u"BEGIN"_s);
    q.SQL.Add(u" UPDATE "_s + Programa + u" KORDA_MAT.NOTA_ENTRADA "_s);
    q.SQL.Add(u"    SET USO_INTERNO = 'I', "_s);
    q.SQL.Add(u"        NOTA_ENTRADA = :NOTA_ENTRADA "_s);
    q.SQL.Add(u"  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; "_s);
    q.SQL.Add(u"END; "_s);
    q.ParamByName(u"NOTA_ENTRADA"_s).SetAsFloat(Numero);
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(Sequencial);
    q.ExecSQL();
}

} // namespace impressao_hanvelo

const TEsquemaNotaEntrada& LayoutHanveloCP()
{
    static const TEsquemaNotaEntrada layout = impressao_hanvelo::hanvelo();
    return layout;
}

void ImprimeNotaEntradaHanveloCP(QObject* /*Owner*/, charprint::Printer& RDprint,
                                 double SEQUENCIAL_NOTA_ENTRADA)
{
    using namespace impressao_hanvelo;
    // Numbering, print and mark are one unit: a stop or an error undoes the
    // number, and no other print takes it meanwhile.
    std::optional<db::WorkUnit> unidade;
    std::optional<double> numero;
    TImpressaoEsquema impressao;
    impressao.Numero = [&](const db::Dataset& Cab) {
        if (Cab.FieldByName(u"USO_INTERNO"_s).AsString() == u"I")
            return Cab.FieldByName(u"NOTA_ENTRADA"_s).AsFloat();
        unidade.emplace(Banco(), u"NUMERA_HANVELO"_s);
        numero = proximoNumero(Cab.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat());
        return *numero;
    };
    impressao.Marca = [&] {
        if (!numero) {
            MarcaUsoInterno(SEQUENCIAL_NOTA_ENTRADA, Programa);
            return;
        }
        gravaNumero(SEQUENCIAL_NOTA_ENTRADA, *numero);
        unidade->commit();
    };
    ImprimeEsquemaNotaEntrada(LayoutHanveloCP(), RDprint, SEQUENCIAL_NOTA_ENTRADA, impressao);
}
