#include "module/printing/U_Layout_Continuo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace layout_continuo {

QString somaTransportada(double Soma)
{
    return rtl::FormatFloat(u"##,###,##0.00", Soma);
}

// Rows the observations take after the last item, pieces of Largura.
int linhasObservacao(const db::Dataset& Cab, int Largura)
{
    const qsizetype tamanho = JuntaLinhas(Cab.FieldByName(u"OBSERVACOES"_s).AsString()).size();
    return int((tamanho + Largura - 1) / Largura);
}

} // namespace layout_continuo

TPaginacaoContinua::TPaginacaoContinua(const TLayoutContinuo& Layout, TRDprint& RDprint,
                                       const db::Dataset& Cabecalho)
    : L(Layout)
    , RD(RDprint)
    , Cab(Cabecalho)
{
}

void TPaginacaoContinua::ImprimeCabecalho()
{
    for (const TPosicao& p : L.Cabecalho)
        ImprimePosicao(RD, p, Cab);
    Linha = L.PrimeiraLinha;
    Usadas = 0;
}

void TPaginacaoContinua::AnulaTotais()
{
    for (const TPosicao& p : L.Anulados)
        ImprimePosicao(RD, p, Cab);
}

void TPaginacaoContinua::QuebraPagina()
{
    RD.Imp(Linha, L.ColunaTransporte,
           QString::fromUtf16(TextoATransportar) + layout_continuo::somaTransportada(Soma));
    AnulaTotais();
    RD.Novapagina();
    ImprimeCabecalho();
    ++Linha;
    RD.Imp(Linha, L.ColunaTransporte,
           QString::fromUtf16(TextoDeTransporte) + layout_continuo::somaTransportada(Soma));
    Usadas = 2;
    ++Linha;
}

void TPaginacaoContinua::ImprimeItens(db::Dataset& Itens)
{
    Linha = L.PrimeiraLinha;
    Usadas = 0;
    Soma = 0;
    int escritos = 0;
    const int linhasObs = layout_continuo::linhasObservacao(Cab, L.ObservacaoLargura);
    for (Itens.First(); !Itens.Eof(); Itens.Next()) {
        ++Linha;
        ++escritos;
        ++Usadas;
        // The last item takes the observations with it: it moves to the
        // next page when they would not fit beside it.
        const bool ultimo = escritos == Itens.FieldByName(u"QTD_ITENS"_s).AsInteger();
        if (Usadas > L.Capacidade || (ultimo && Usadas + linhasObs > L.Capacidade))
            QuebraPagina();
        for (const TColunaItem& c : L.ColunasItem)
            ImprimeColunaItem(RD, Linha, c, Itens);
        // A negative total is not printed but still counts.
        Soma += Itens.FieldByName(u"VALOR_TOTAL"_s).AsFloat();
    }
    QString observacoes = JuntaLinhas(Cab.FieldByName(u"OBSERVACOES"_s).AsString());
    while (!observacoes.trimmed().isEmpty()) {
        ++Linha;
        RD.Imp(Linha, L.ObservacaoColuna, observacoes.left(L.ObservacaoLargura));
        observacoes.remove(0, L.ObservacaoLargura);
    }
    for (const TPosicao& p : L.Rodape)
        ImprimePosicao(RD, p, Cab);
    if (L.RodapeProprio)
        L.RodapeProprio(RD, Cab);
}

void AnulaCaixas(std::vector<TPosicao>& Anulados, int Linha, std::initializer_list<int> Colunas,
                 const char16_t* Texto)
{
    for (int coluna : Colunas)
        Anulados.push_back({Linha, coluna, TFormato::Literal, Texto});
}

int EmpresaNotaContinuo(double SEQUENCIAL_NOTA_ENTRADA)
{
    // An invoice the lookup does not find is told like one it cannot read:
    // the warning names exactly that case.
    try {
        db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
        q.SQL.Add(u" SELECT /*PRG #7955*/ codigo_empresa"_s);
        q.SQL.Add(u"   FROM korda_mat.nota_entrada"_s);
        q.SQL.Add(u"  WHERE sequencial_nota_entrada = :nota_entrada"_s);
        q.ParamByName(u"nota_entrada"_s).SetAsFloat(SEQUENCIAL_NOTA_ENTRADA);
        q.Open();
        if (!q.IsEmpty())
            return int(q.FieldByName(u"codigo_empresa"_s).AsInteger());
    } catch (const std::exception&) {
    }
    ui::MessageBox(QString::fromUtf16(MensagemNotaNaoEncontrada), QString::fromUtf16(TituloAdvertencia),
                   ui::MB_OK | ui::MB_ICONWARNING);
    return 0;
}

void ImprimeLayoutContinuo(const TLayoutContinuo& Layout, QObject* /*Owner*/, charprint::Printer& RDprint,
                           double SEQUENCIAL_NOTA_ENTRADA)
{
    const auto cabecalho = AbreConsultaNotaEntrada(SqlCabecalhoNotaEntrada(Layout.Programa, true, true),
                                                   SEQUENCIAL_NOTA_ENTRADA);
    TRDprint rd(RDprint);
    rd.SetFonteTamanhoPadrao(Layout.Fonte);
    rd.SetTamanhoQteColunas(Layout.Colunas);
    rd.SetTamanhoQteLinhas(Layout.Linhas);
    rd.SetTamanhoQteLPP(Layout.LPP);
    rd.SetUsaGerenciadorImpr(Layout.UsaGerenciadorImpr);
    rd.Abrir();
    try {
        if (cabecalho->IsEmpty()) {
            rd.Abortar();
            return;
        }
        for (cabecalho->First(); !cabecalho->Eof();) {
            TPaginacaoContinua paginacao(Layout, rd, *cabecalho);
            paginacao.ImprimeCabecalho();
            const auto itens =
                AbreConsultaNotaEntrada(SqlItensNotaEntrada(Layout.Programa, true), SEQUENCIAL_NOTA_ENTRADA);
            paginacao.ImprimeItens(*itens);
            cabecalho->Next();
            if (!cabecalho->Eof())
                rd.Novapagina();
        }
        // The set-up comes before the mark: cancelled, it leaves the
        // invoice unmarked.
        if (rd.Tag() == 0) {
            rd.Setup();
            rd.SetTag(1);
        }
        MarcaUsoInterno(SEQUENCIAL_NOTA_ENTRADA, Layout.Programa);
        rd.Fechar();
    } catch (...) {
        rd.Abortar();
        throw;
    }
}
