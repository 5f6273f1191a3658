#include "module/printing/U_Folhas_Nota_Entrada.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/printing/U_RDprint.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatFloat.h"

#include <QStringList>

int ImprimeFolhasNotaEntrada(const TFolhasNotaEntrada& F, TRDprint& RDprint, const db::Dataset& Cabecalho)
{
    using namespace Qt::StringLiterals;
    db::Query Itens(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    Itens.SQL.SetText(SqlItensFolhasNotaEntrada(F.Programa, F.ComIpi));
    Itens.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetAsFloat(Cabecalho.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsFloat());
    Itens.ParamByName(u"UF"_s).SetAsString(Cabecalho.FieldByName(u"UF_CLIENTE"_s).AsString());
    Itens.Open();
    int quantidade = 0;
    for (Itens.First(); !Itens.Eof(); Itens.Next())
        ++quantidade;
    // More items than one sheet takes: the sheets break when full.
    const bool quebra = quantidade > F.ItensPorFolha;

    F.Cabecalho(false);
    int linha = F.LinhaInicial;
    int itensFolha = 0;
    double total = 0;
    bool transportar = false;
    int marcaTransporte = 0;
    for (Itens.First(); !Itens.Eof(); Itens.Next()) {
        ++linha;
        if (transportar && total != 0) {
            RDprint.Imp(linha, F.ColunaDeTransporte,
                        QString::fromUtf16(TextoDeTransporteFolhas) +
                            rtl::FormatFloat(u"###,###,##0.00", total));
            marcaTransporte = 1;
            transportar = false;
            ++linha;
        }
        ++itensFolha;
        F.Item(linha, Itens);
        total += Itens.FieldByName(u"VALOR_TOTAL"_s).AsFloat();
        if (quebra && itensFolha >= F.Capacidade - marcaTransporte) {
            transportar = true;
            ++linha;
            RDprint.Imp(linha, F.ColunaATransportar,
                        QString::fromUtf16(TextoATransportarFolhas) +
                            rtl::FormatFloat(u"##,###,##0.00", total));
            // The form's own run stopped adding sheets after the item count
            // over the sheet size and printed the rest over the closing block;
            // here every full sheet is followed by another.
            F.Anula();
            RDprint.Novapagina();
            F.Cabecalho(true);
            linha = F.LinhaContinuacao;
            itensFolha = 0;
        }
    }
    return linha;
}

int ImprimeObservacoesFolhas(const TFolhasNotaEntrada& F, TRDprint& RDprint, int Linha,
                             const QStringList& Linhas, int Coluna, int UltimaLinha)
{
    for (const QString& texto : Linhas) {
        if (Linha + 1 > UltimaLinha) {
            F.Anula();
            RDprint.Novapagina();
            F.Cabecalho(true);
            Linha = F.LinhaContinuacao;
        }
        RDprint.Imp(++Linha, Coluna, texto);
    }
    return Linha;
}

QString SqlItensFolhasNotaEntrada(const QString& Programa, bool ComIpi)
{
    using namespace Qt::StringLiterals;
    QStringList sql;
    sql << u"SELECT "_s + Programa + u" I.QUANTIDADE_UND, I.UNIDADE_ENTRADA,"_s
        << u"       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL, I.CODIGO_MATERIAL, M.NOME,"_s
        << u"       C.CODIGO_NCM, I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS"_s +
               (ComIpi ? u","_s : QString());
    if (ComIpi)
        sql << u"       I.IPI ALIQUOTA_IPI, I.VALOR_IPI"_s;
    sql << u"  FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.MATERIAL M, KORDA_FIS.CLASSIFICACAO_FISCAL C,"_s
        << u"       KORDA_MAT.ESTADO ES"_s << u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s
        << u"   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"_s
        << u"   AND C.ID_CLASSIFICACAO_FISCAL(+) = M.ID_CLASSIFICACAO_FISCAL"_s << u"   AND ES.UF (+) = :UF"_s
        << u" ORDER BY M.NOME"_s;
    return sql.join(u'\n');
}

void ImpDireita(TRDprint& RDprint, int Linha, int Coluna, const QString& Texto, int Largura)
{
    const int espacos = Texto.size() < Largura ? int(Largura - Texto.size()) : 0;
    RDprint.Imp(Linha, Coluna + espacos, Texto);
}

void ImprimeJobFolhasNotaEntrada(TRDprint& RDprint, db::Dataset& Cabecalho, bool ComSetup,
                                 const std::function<void()>& Nota)
{
    RDprint.Abrir();
    try {
        if (ComSetup)
            RDprint.Setup();
        if (Cabecalho.IsEmpty()) {
            RDprint.Abortar();
            return;
        }
        for (Cabecalho.First(); !Cabecalho.Eof();) {
            Nota();
            Cabecalho.Next();
            if (!Cabecalho.Eof())
                RDprint.Novapagina();
        }
        Cabecalho.Close();
        RDprint.Fechar();
    } catch (...) {
        RDprint.Abortar();
        throw;
    }
}
