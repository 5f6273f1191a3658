#include "module/printing/U_Impressao_Velquira.h"

#include "module/printing/U_Layout_Continuo.h"
#include "module/printing/U_Layout_Nota_Entrada.h"
#include "platform/db/Query.h"
#include "platform/db/StringList.h"
#include "platform/rtl/FormatFloat.h"

using namespace Qt::StringLiterals;

namespace impressao_velquira {

using F = TFormato;

const QString Programa = u"/*PRG #8153*/"_s;

// Goods rows of a page before the services step is due, and services a
// step writes at most (its count runs 0 to 12).
constexpr int BensPorPagina = 10;
constexpr int ServicosPorPasso = 12;
constexpr int PrimeiraLinhaBens = 26;
constexpr int PrimeiraLinhaServicos = 42;

const std::vector<TPosicao>& cabecalho()
{
    static const std::vector<TPosicao> posicoes = {
        {4, 74, F::Literal, u"XX"},
        {3, 86, F::Numero, u"NOTA_ENTRADA"},
        {11, 1, F::Texto, u"DESCRICAO_NATUREZA_OPERACAO", 40},
        {11, 33, F::Texto, u"CODIGO_NATUREZA_OPERACAO"},
        {14, 2, F::Texto, u"RAZAO_SOCIAL_FORNECEDOR"},
        {14, 63, F::CpfCnpj, u"CGC_FORNECEDOR"},
        {14, 86, F::Texto, u"DATA_EMISSAO"},
        {16, 2, F::Texto, u"ENDERECO_FORNECEDOR"},
        {16, 49, F::Texto, u"BAIRRO_FORNECEDOR"},
        {16, 73, F::Texto, u"CEP_FORNECEDOR"},
        {16, 86, F::Texto, u"DATA_ENTRADA"},
        {18, 2, F::Texto, u"CIDADE_FORNECEDOR"},
        {18, 45, F::Texto, u"FONE_FORNECEDOR"},
        {18, 59, F::Texto, u"UF_FORNECEDOR"},
        {18, 63, F::Texto, u"IE_FORNECEDOR"},
    };
    return posicoes;
}

// The vehicle plate is not on this form.
const std::vector<TPosicao>& rodape()
{
    static const std::vector<TPosicao> posicoes = {
        {58, 8, F::Dinheiro, u"BASE_CALCULO_ICMS"},
        {58, 24, F::Dinheiro, u"VALOR_ICMS"},
        {58, 50, F::Literal, u"0,00"},
        {58, 70, F::Literal, u"0,00"},
        {58, 82, F::DinheiroDireita, u"TOTAL_PRODUTOS"},
        {60, 8, F::Dinheiro, u"FRETE"},
        {60, 24, F::Literal, u"0,00"},
        {60, 70, F::Dinheiro, u"VALOR_IPI"},
        {60, 82, F::DinheiroDireita, u"VALOR_TOTAL"},
        {63, 4, F::Texto, u"RAZAO_SOCIAL_TRANSPORTADORA"},
        {63, 56, F::Texto, u"TIPO_FRETE"},
        {63, 75, F::CpfCnpj, u"CGC_TRANSPORTADORA"},
        {65, 4, F::Texto, u"ENDERECO_TRANSPORTADORA"},
        {65, 48, F::Texto, u"CIDADE_TRANSPORTADORA"},
        {65, 70, F::Texto, u"UF_TRANSPORTADORA"},
        {65, 75, F::Texto, u"IE_TRANSPORTADORA"},
        {67, 10, F::Texto, u"QUANTIDADE_VOLUMES"},
        {67, 20, F::Texto, u"ESPECIE_VOLUMES"},
        {67, 72, F::DinheiroDireita, u"PESO_BRUTO"},
        {67, 85, F::DinheiroDireita, u"PESO_LIQUIDO"},
        {84, 87, F::Numero, u"NOTA_ENTRADA"},
    };
    return posicoes;
}

std::vector<TPosicao> montaAnulados(bool ComServicos)
{
    std::vector<TPosicao> a;
    if (ComServicos) {
        AnulaCaixas(a, 53, {86}, u"******");
        AnulaCaixas(a, 48, {86}, u"******");
    }
    AnulaCaixas(a, 58, {8, 24, 50, 70, 82}, u"******");
    AnulaCaixas(a, 60, {8, 24, 50, 70, 82}, u"******");
    AnulaCaixas(a, 63, {4}, u"****************");
    AnulaCaixas(a, 63, {56}, u"*");
    AnulaCaixas(a, 63, {60, 75}, u"********");
    AnulaCaixas(a, 65, {4, 48}, u"****************");
    AnulaCaixas(a, 65, {70}, u"**");
    AnulaCaixas(a, 65, {75}, u"*********");
    AnulaCaixas(a, 67, {10}, u"***");
    AnulaCaixas(a, 67, {20}, u"*****");
    AnulaCaixas(a, 67, {72, 85}, u"*******");
    return a;
}

const std::vector<TPosicao>& anulados(bool ComServicos)
{
    static const std::vector<TPosicao> com = montaAnulados(true);
    static const std::vector<TPosicao> sem = montaAnulados(false);
    return ComServicos ? com : sem;
}

// The goods ('P', 'M') or the services ('S') of the invoice by the
// material's name.
QString sqlItens(bool Servicos)
{
    QStringList sql;
    sql << u"SELECT "_s + Programa +
               u" I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,"_s
        << u"       I.VALOR_TOTAL, I.CODIGO_MATERIAL, M.TIPO_MATERIAL,"_s
        << (Servicos ? u"       M.NOME DESCRICAO,"_s : u"       NVL(I.DETALHES, M.NOME) DESCRICAO,"_s)
        << u"       CF.CODIGO_NCM, CF.CODIGO_CLASSIFICACAO, I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO,"_s
        << u"       I.ICMS ALIQUOTA_ICMS"_s
        << u"  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.MATERIAL M, KORDA_VEN.PRODUTO P,"_s
        << u"       KORDA_FIS.CLASSIFICACAO_FISCAL CF"_s
        << u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"_s
        << u"   AND P.CODIGO_MATERIAL(+) = M.CODIGO_MATERIAL"_s
        << u"   AND CF.ID_CLASSIFICACAO_FISCAL(+) = P.ID_CLASSIFICACAO_FISCAL"_s
        << (Servicos ? u"   AND M.TIPO_MATERIAL = 'S'"_s : u"   AND M.TIPO_MATERIAL IN ('P', 'M')"_s)
        << u" ORDER BY M.NOME"_s;
    return sql.join(u'\n');
}

QString sqlTotalServico()
{
    QStringList sql;
    sql << u"SELECT "_s + Programa + u" SUM(I.VALOR_TOTAL) TOTAL_SERVICO"_s
        << u"  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.MATERIAL M"_s
        << u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"_s << u"   AND M.TIPO_MATERIAL = 'S'"_s;
    return sql.join(u'\n');
}

QString sqlValorIss()
{
    QStringList sql;
    sql << u"SELECT "_s + Programa + u" SUM(NVL(T.IMPOSTO_CREDITADO, 0)) VALOR_ISS"_s
        << u"  FROM KORDA_MAT.TRIBUTACAO_ENTRADA T"_s
        << u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND T.CODIGO_TIPO_IMPOSTO = 11"_s;
    return sql.join(u'\n');
}

int contaLinhas(db::Dataset& Q)
{
    int n = 0;
    for (Q.First(); !Q.Eof(); Q.Next())
        ++n;
    Q.First();
    return n;
}

QString dinheiroVelquira(double Valor)
{
    return rtl::FormatFloat(u"###,###,##0.00", Valor);
}

double numeroVelquira(const db::Dataset& Q, const QString& Campo)
{
    return Q.FieldByName(Campo).AsFloat();
}

// The paging state of one invoice: both areas' rows, what is left of each,
// the goods lines on the page and the sums carried.
class TImpressaoVelquira {
public:
    TImpressaoVelquira(TRDprint& RDprint, const db::Dataset& Cabecalho, db::Dataset& Bens,
                       db::Dataset& Servicos)
        : RD(RDprint)
        , Cab(Cabecalho)
        , QBens(Bens)
        , QServicos(Servicos)
    {
    }

    void ImprimeCabecalho()
    {
        for (const TPosicao& p : cabecalho())
            ImprimePosicao(RD, p, Cab);
    }

    void ImprimeItens()
    {
        BensRestantes = contaLinhas(QBens);
        ServicosRestantes = contaLinhas(QServicos);
        ComServicos = ServicosRestantes > 0;
        LinhaBens = PrimeiraLinhaBens;
        LinhaServicos = PrimeiraLinhaServicos;
        BensNaPagina = 0;
        while (BensRestantes > 0 || ServicosRestantes > 0) {
            // The last good waits until the services left fit beside it.
            if (BensRestantes > 1 || (BensRestantes == 1 && ServicosRestantes <= ServicosPorPasso))
                ImprimeBem();
            QuebraPagina();
        }
    }

    int BensNaPaginaAtual() const { return BensNaPagina; }
    bool TemServicos() const { return ComServicos; }

private:
    void ImprimeBem()
    {
        SomaBens += numeroVelquira(QBens, u"VALOR_TOTAL"_s);
        const int l = LinhaBens;
        RD.Imp(l, 1, PreencheEsquerda(QBens.FieldByName(u"CODIGO_MATERIAL"_s).AsString(), 5));
        RD.Imp(l, 11, QBens.FieldByName(u"DESCRICAO"_s).AsString().left(28));
        RD.Imp(l, 57, QBens.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).AsString());
        RD.Imp(l, 62, QBens.FieldByName(u"UNIDADE_ENTRADA"_s).AsString());
        ImprimeValores(QBens, l, 65, 74, 84);
        if (const double aliquota = numeroVelquira(QBens, u"ALIQUOTA_ICMS"_s); aliquota > 0)
            RD.Imp(l, 95, rtl::FormatFloat(u"#0", aliquota));
        ++BensNaPagina;
        QBens.Next();
        ++LinhaBens;
        --BensRestantes;
    }

    void ImprimeServico()
    {
        SomaServicos += numeroVelquira(QServicos, u"VALOR_TOTAL"_s);
        RD.Imp(LinhaServicos, 5, QServicos.FieldByName(u"DESCRICAO"_s).AsString().left(28));
        ImprimeValores(QServicos, LinhaServicos, 50, 65, 74);
        QServicos.Next();
        ++LinhaServicos;
        --ServicosRestantes;
    }

    // Quantity, unit value and total of a line, each when above zero.
    void ImprimeValores(const db::Dataset& Q, int Linha, int ColunaQuantidade, int ColunaUnitario,
                        int ColunaTotal)
    {
        if (const double v = numeroVelquira(Q, u"QUANTIDADE_UND"_s); v > 0)
            RD.Imp(Linha, ColunaQuantidade, PreencheEsquerda(rtl::FormatFloat(u"#,##0.00", v), 7));
        if (const double v = numeroVelquira(Q, u"VALOR_UNITARIO"_s); v > 0)
            RD.Imp(Linha, ColunaUnitario, PreencheEsquerda(dinheiroVelquira(v), 7));
        if (const double v = numeroVelquira(Q, u"VALOR_TOTAL"_s); v > 0)
            RD.Imp(Linha, ColunaTotal, PreencheEsquerda(dinheiroVelquira(v), 10));
    }

    void QuebraPagina()
    {
        // Due when the goods are done or fill their area, and also when the
        // last good waits for more services than a step writes: without
        // this the loop would never move again.
        const bool ultimoBemEspera = BensRestantes == 1 && ServicosRestantes > ServicosPorPasso;
        if (BensRestantes == 0 || BensNaPagina >= BensPorPagina || ultimoBemEspera) {
            int passo = 0;
            while (ServicosRestantes > 0 && passo <= ServicosPorPasso) {
                // The last service waits for the last good.
                if (BensRestantes > 0 && ServicosRestantes == 1)
                    break;
                ++passo;
                ImprimeServico();
            }
            Quebra = BensRestantes > 0 || ServicosRestantes > 0 ? u"S"_s : u"N"_s;
        }
        if (Quebra != u"S")
            return;

        if (SomaBens > 0)
            RD.Imp(LinhaBens, 28, u"A TRANSPORTAR....    "_s + rtl::FormatFloat(u"##,###,##0.00", SomaBens));
        if (SomaServicos > 0)
            RD.Imp(LinhaServicos, 28,
                   u"A TRANSPORTAR....    "_s + rtl::FormatFloat(u"##,###,##0.00", SomaServicos));
        for (const TPosicao& p : anulados(ComServicos))
            ImprimePosicao(RD, p, Cab);
        const QString numero = Cab.FieldByName(u"NOTA_ENTRADA"_s).AsString();
        RD.Imp(84, 87, numero.size() < 7 ? numero : numero.right(6));

        RD.Novapagina();
        ImprimeCabecalho();
        LinhaBens = PrimeiraLinhaBens;
        LinhaServicos = PrimeiraLinhaServicos;
        BensNaPagina = 0;

        Quebra = u"N"_s;
        if (SomaBens > 0) {
            RD.Imp(LinhaBens, 2, u"DE TRANSPORTE ..... "_s + dinheiroVelquira(SomaBens));
            ++LinhaBens;
            ++BensNaPagina;
        }
        if (SomaServicos > 0) {
            RD.Imp(LinhaServicos, 2, u"DE TRANSPORTE ..... "_s + dinheiroVelquira(SomaServicos));
            ++LinhaServicos;
        }
    }

    TRDprint& RD;
    const db::Dataset& Cab;
    db::Dataset& QBens;
    db::Dataset& QServicos;
    int LinhaBens = PrimeiraLinhaBens;
    int LinhaServicos = PrimeiraLinhaServicos;
    int BensRestantes = 0;
    int ServicosRestantes = 0;
    int BensNaPagina = 0;
    bool ComServicos = false;
    double SomaBens = 0;
    double SomaServicos = 0;
    QString Quebra;
};

// The observations' lines, each whole, under the goods of the last page.
void imprimeObservacoes(TRDprint& RD, const db::Dataset& Cab, int BensNaPagina)
{
    db::StringList linhas;
    linhas.SetText(Cab.FieldByName(u"OBSERVACOES"_s).AsString());
    int linha = PrimeiraLinhaBens + BensNaPagina;
    for (const QString& texto : linhas.Lines())
        RD.Imp(linha++, 2, texto);
}

void imprimeTotaisServico(TRDprint& RD, double Sequencial)
{
    const auto total = AbreConsultaNotaEntrada(sqlTotalServico(), Sequencial);
    RD.Imp(53, 84, PreencheEsquerda(dinheiroVelquira(numeroVelquira(*total, u"TOTAL_SERVICO"_s)), 10));
    const auto iss = AbreConsultaNotaEntrada(sqlValorIss(), Sequencial);
    RD.Imp(48, 84, PreencheEsquerda(dinheiroVelquira(numeroVelquira(*iss, u"VALOR_ISS"_s)), 10));
}

} // namespace impressao_velquira

QString SqlItensVelquira(bool Servicos)
{
    return impressao_velquira::sqlItens(Servicos);
}

QString SqlTotalServicoVelquira()
{
    return impressao_velquira::sqlTotalServico();
}

QString SqlValorIssVelquira()
{
    return impressao_velquira::sqlValorIss();
}

QString PreencheEsquerda(const QString& Texto, int Tamanho)
{
    const qsizetype falta = Tamanho - Texto.size();
    return falta > 0 ? QString(falta, u' ') + Texto : Texto;
}

void ImprimeNotaEntradaVelquira(QObject* /*Owner*/, charprint::Printer& RDprint,
                                double SEQUENCIAL_NOTA_ENTRADA)
{
    using namespace impressao_velquira;
    const auto cab =
        AbreConsultaNotaEntrada(SqlCabecalhoNotaEntrada(Programa, false, false), SEQUENCIAL_NOTA_ENTRADA);
    TRDprint rd(RDprint);
    rd.SetFonteTamanhoPadrao(S12cpp);
    rd.SetTamanhoQteColunas(166);
    rd.SetTamanhoQteLinhas(88);
    rd.SetTamanhoQteLPP(Oito);
    rd.SetUsaGerenciadorImpr(true);
    rd.SetPreview(true);
    rd.Abrir();
    try {
        if (cab->IsEmpty()) {
            rd.Abortar();
            return;
        }
        for (cab->First(); !cab->Eof(); cab->Next()) {
            const double sequencial = cab->FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsFloat();
            const auto bens = AbreConsultaNotaEntrada(sqlItens(false), SEQUENCIAL_NOTA_ENTRADA);
            const auto servicos = AbreConsultaNotaEntrada(sqlItens(true), SEQUENCIAL_NOTA_ENTRADA);
            TImpressaoVelquira impressao(rd, *cab, *bens, *servicos);
            impressao.ImprimeCabecalho();
            impressao.ImprimeItens();
            imprimeObservacoes(rd, *cab, impressao.BensNaPaginaAtual());
            if (impressao.TemServicos())
                imprimeTotaisServico(rd, sequencial);
            for (const TPosicao& p : rodape())
                ImprimePosicao(rd, p, *cab);
        }
        MarcaUsoInterno(SEQUENCIAL_NOTA_ENTRADA, Programa);
        rd.Fechar();
    } catch (...) {
        rd.Abortar();
        throw;
    }
}
