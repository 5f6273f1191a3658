#include "module/printing/U_Impressao_Nota_Entrada_Mabesqui.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/printing/U_Cabecalho_Cliente_Nota_Entrada.h"
#include "module/printing/U_Esquema_Nota_Entrada.h"
#include "module/printing/U_Folhas_Nota_Entrada.h"
#include "module/printing/U_Numeracao_Nota_Entrada.h"
#include "module/printing/U_RDprint.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"

namespace impressao_mabesqui {

using namespace Qt::StringLiterals;

const QString kColunasMabesqui =
    u"       DECODE(C.UF, 'EX', NULL, C.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE,\n"
    u"       T.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,\n"
    u"       KORDA_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS,\n"
    u"       KORDA_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL_IPI"_s;

// The totals block starts at row 42.
constexpr int UltimaLinhaObservacaoMabesqui = 41;

class Pagina {
public:
    Pagina(TRDprint& RD, const db::Dataset& Cab)
        : m_rd(RD)
        , m_cab(Cab)
    {
    }

    QString texto(const char16_t* Nome) const
    {
        return m_cab.FieldByName(QString::fromUtf16(Nome)).AsString();
    }
    double valor(const char16_t* Nome) const { return m_cab.FieldByName(QString::fromUtf16(Nome)).AsFloat(); }

    void cabecalho()
    {
        m_rd.Imp(2, 75, u"XX"_s);
        m_rd.Imp(7, 1, texto(u"DESCRICAO_NATUREZA_OPERACAO").left(25));
        m_rd.Imp(7, 33, texto(u"CODIGO_NATUREZA_OPERACAO"));
        m_rd.Imp(10, 2, texto(u"RAZAO_SOCIAL_CLIENTE"));
        m_rd.Imp(10, 63, texto(u"CGC_CLIENTE"));
        m_rd.Imp(10, 86, texto(u"DATA_EMISSAO"));
        m_rd.Imp(12, 2, texto(u"ENDERECO_CLIENTE"));
        m_rd.Imp(12, 48, texto(u"BAIRRO_CLIENTE"));
        m_rd.Imp(12, 73, texto(u"CEP_CLIENTE"));
        m_rd.Imp(12, 86, texto(u"DATA_ENTRADA").left(10));
        m_rd.Imp(14, 2, texto(u"CIDADE_CLIENTE"));
        m_rd.Imp(14, 45, texto(u"FONE_CLIENTE"));
        m_rd.Imp(14, 59, texto(u"UF_CLIENTE"));
        m_rd.Imp(14, 63, texto(u"INSCRICAO_ESTADUAL_CLIENTE"));
    }

    void item(int L, const db::Dataset& I)
    {
        const auto f = [&I](const char16_t* Nome) -> const db::Field& {
            return I.FieldByName(QString::fromUtf16(Nome));
        };
        ImpDireita(m_rd, L, 1, f(u"CODIGO_MATERIAL").AsString(), 5);
        m_rd.Imp(L, 7, f(u"NOME").AsString().left(35));
        m_rd.Imp(L, 48, f(u"CODIGO_SITUACAO_TRIBUTARIA").AsString());
        m_rd.Imp(L, 52, f(u"UNIDADE_ENTRADA").AsString());
        ImpDireita(m_rd, L, 55, rtl::FormatFloat(u"00#.###", f(u"QUANTIDADE_UND").AsFloat()), 6);
        ImpDireita(m_rd, L, 65, rtl::FormatFloat(u",##0.0000", f(u"VALOR_UNITARIO").AsFloat()), 10);
        ImpDireita(m_rd, L, 79, rtl::FormatFloat(u",##0.00", f(u"VALOR_TOTAL").AsFloat()), 11);
        const db::Field& aliquota = f(u"ALIQUOTA_ICMS");
        ImpDireita(
            m_rd, L, 91,
            aliquota.IsNull() ? rtl::FormatFloat(u"#0%", 0) : rtl::FormatFloat(u"0%", aliquota.AsFloat()), 6);
    }

    void anula()
    {
        const auto asteriscos = [this](int Linha, int Coluna, int Quantos) {
            m_rd.Imp(Linha, Coluna, QString(Quantos, u'*'));
        };
        for (int linha : {42, 44})
            for (int c : {8, 24, 50, 70, 82})
                asteriscos(linha, c, 6);
        asteriscos(47, 4, 16);
        asteriscos(47, 58, 3);
        asteriscos(47, 60, 8);
        asteriscos(47, 75, 3);
        asteriscos(49, 4, 16);
        asteriscos(49, 48, 16);
        asteriscos(49, 71, 3);
        asteriscos(49, 75, 9);
        asteriscos(51, 10, 3);
        asteriscos(51, 20, 5);
        asteriscos(51, 72, 7);
        asteriscos(51, 85, 7);
    }

    void totais()
    {
        const auto dinheiro = [this](int Linha, int Coluna, const char16_t* Nome, int Largura) {
            ImpDireita(m_rd, Linha, Coluna, rtl::FormatFloat(u"###,###,##0.00", valor(Nome)), Largura);
        };
        dinheiro(42, 8, u"BASE_ICMS", 12);
        dinheiro(42, 24, u"IMPOSTO_ICMS", 11);
        m_rd.Imp(42, 50, u"0,00"_s);
        m_rd.Imp(42, 70, u"0,00"_s);
        dinheiro(42, 80, u"TOTAL_PRODUTOS", 16);
        dinheiro(44, 8, u"FRETE", 12);
        m_rd.Imp(44, 24, u"0,00"_s);
        m_rd.Imp(44, 50, u"0,00"_s);
        m_rd.Imp(44, 70, u"0,00"_s);
        dinheiro(44, 80, u"VALOR_TOTAL", 16);
        m_rd.Imp(47, 4, texto(u"RAZAO_SOCIAL_TRANSPORTADORA"));
        m_rd.Imp(47, 58, texto(u"TIPO_FRETE"));
        m_rd.Imp(47, 75, texto(u"CGC_TRANSPORTADORA"));
        m_rd.Imp(49, 4, texto(u"ENDERECO_TRANSPORTADORA"));
        m_rd.Imp(49, 48, texto(u"CIDADE_TRANSPORTADORA"));
        m_rd.Imp(49, 71, texto(u"UF_TRANSPORTADORA"));
        m_rd.Imp(49, 75, texto(u"INSCRICAO_ESTADUAL_TRANSP"));
        m_rd.Imp(51, 10, texto(u"QUANTIDADE_VOLUMES"));
        m_rd.Imp(51, 20, texto(u"ESPECIE_VOLUMES"));
        ImpDireita(m_rd, 51, 72, rtl::FormatFloat(u"#,##0.000", valor(u"PESO_BRUTO")), 11);
        ImpDireita(m_rd, 51, 85, rtl::FormatFloat(u"#,##0.000", valor(u"PESO_LIQUIDO")), 11);
    }

private:
    TRDprint& m_rd;
    const db::Dataset& m_cab;
};

} // namespace impressao_mabesqui

QString SqlCabecalhoNotaEntradaMabesqui()
{
    return SqlCabecalhoClienteNotaEntrada(QString(), impressao_mabesqui::kColunasMabesqui);
}

void ImprimeNotaEntradaMabesqui(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA)
{
    using namespace Qt::StringLiterals;
    using namespace impressao_mabesqui;
    db::Query cab(&Banco());
    cab.SQL.SetText(SqlCabecalhoNotaEntradaMabesqui());
    cab.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(SEQUENCIAL_NOTA_ENTRADA);
    cab.Open();

    TRDprint rd(RDprint);
    rd.SetTamanhoQteLinhas(66);
    rd.SetTamanhoQteColunas(166);
    rd.SetTamanhoQteLPP(Seis);
    rd.SetFonteTamanhoPadrao(S12cpp);
    rd.SetUsaGerenciadorImpr(true);
    // A cancelled set-up discards the job and ends the print silently.
    ImprimeJobFolhasNotaEntrada(rd, cab, true, [&] {
        NumeroNotaEntradaImpressa(Owner, cab, 0, QString());
        Pagina pagina(rd, cab);
        TFolhasNotaEntrada folhas;
        folhas.ItensPorFolha = 15;
        folhas.Capacidade = 14;
        folhas.LinhaInicial = 21;
        folhas.LinhaContinuacao = 22;
        folhas.ColunaDeTransporte = 1;
        folhas.ColunaATransportar = 28;
        folhas.Cabecalho = [&pagina](bool) { pagina.cabecalho(); };
        folhas.Item = [&pagina](int Linha, const db::Dataset& Item) { pagina.item(Linha, Item); };
        folhas.Anula = [&pagina] { pagina.anula(); };
        const int linha = ImprimeFolhasNotaEntrada(folhas, rd, cab);
        // The observations start on the row after the last item line and go
        // on to a further sheet rather than over the totals of row 42.
        ImprimeObservacoesFolhas(folhas, rd, linha, LinhasObservacao(pagina.texto(u"OBSERVACOES_CORPO")), 20,
                                 UltimaLinhaObservacaoMabesqui);
        pagina.totais();
    });
}
